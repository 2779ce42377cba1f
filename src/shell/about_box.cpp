#include "shell/about_box.h"

#include <QDate>
#include <QFontMetrics>
#include <QGridLayout>
#include <QMessageBox>
#include <QSpacerItem>

#include "job/job_panel_rules.h"

namespace zamo {
namespace {

constexpr int kTitleBarButtons = 200;  // pixels: close, maximise, minimise and the title's margins

}  // namespace

QString AboutText(const QString& title, const QString& releaseDate) {
    const QDate date = QDate::fromString(releaseDate, Qt::ISODate);
    return title + QStringLiteral("\n\n发行:Zamo开发组\n\n程序设计:Zamo开发组\n\n发布日期:") +
           (date.isValid() ? WatermarkDateText(date) : releaseDate);
}

int AboutBoxMinimumWidth(const QWidget& box, const QString& title) {
    QFont bold = box.font();
    bold.setBold(true);  // title bars often draw their text bold
    return QFontMetrics(bold).horizontalAdvance(title) + kTitleBarButtons;
}

void ShowAboutBox(QWidget* parent, const QString& title, const QString& releaseDate) {
    QMessageBox box(QMessageBox::Information, title, AboutText(title, releaseDate), QMessageBox::Ok, parent);
    box.setObjectName(QStringLiteral("aboutBox"));
    // A message box sizes itself from its text alone; a spacer across its
    // grid keeps it as wide as the title needs.
    if (auto* grid = qobject_cast<QGridLayout*>(box.layout()))
        grid->addItem(new QSpacerItem(AboutBoxMinimumWidth(box, title), 0, QSizePolicy::Minimum, QSizePolicy::Fixed),
                      grid->rowCount(), 0, 1, grid->columnCount());
    box.exec();
}

}  // namespace zamo
