/*
 * Maps each WebPage value to a file name and joins it to the program folder's web/ folder, giving
 * a full path; Home and Download share one page.
 */
#include "shell/web_pages.h"

#include <QDir>

namespace zamo {

QString WebPagePath(const QString& programFolder, WebPage page) {
    // A value matching no case keeps this default, so the path still names the welcome page.
    const char* name = "welcome.html";
    switch (page) {
        case WebPage::Welcome: name = "welcome.html"; break;
        case WebPage::Toolbox: name = "toolbox.html"; break;
        case WebPage::Home:
        case WebPage::Download: name = "home.html"; break;
        case WebPage::Forum: name = "forum.html"; break;
        case WebPage::Promotions: name = "news.html"; break;
        case WebPage::MoreBorders: name = "borders.html"; break;
        case WebPage::MatrixHelp: name = "matrix.html"; break;
        case WebPage::UploadHelp: name = "upload.html"; break;
        case WebPage::SpaceAd: name = "space.html"; break;
    }
    return QDir(programFolder).filePath(QStringLiteral("web/") + QString::fromLatin1(name));
}

}  // namespace zamo
