#include "platform/desktop_open.h"

#include <QDesktopServices>
#include <QFileInfo>
#include <QUrl>

namespace zamo {
namespace {

QUrl UrlFor(const QString& target) {
    const QUrl url(target);
    if (url.isValid() && !url.scheme().isEmpty() && url.scheme().size() > 1) return url;  // "C:" is no scheme
    return QUrl::fromLocalFile(QFileInfo(target).absoluteFilePath());
}

}  // namespace

bool OpenWebPage(const QString& url) { return !url.isEmpty() && QDesktopServices::openUrl(UrlFor(url)); }

bool OpenFolder(const QString& folder) {
    return QFileInfo(folder).isDir() && QDesktopServices::openUrl(QUrl::fromLocalFile(folder));
}

bool OpenTextFile(const QString& path) {
    return QFileInfo(path).isFile() && QDesktopServices::openUrl(QUrl::fromLocalFile(path));
}

}  // namespace zamo
