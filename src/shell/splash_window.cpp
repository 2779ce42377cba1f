/*
 * Builds the splash window: a splash-type window kept above other windows, showing one centred
 * loading message on a light blue background with a thin blue border.
 */
#include "shell/splash_window.h"

#include <QLabel>
#include <QVBoxLayout>

#include "shell/main_layout.h"

namespace zamo {

SplashWindow::SplashWindow(QWidget* parent) : QWidget(parent, Qt::SplashScreen | Qt::WindowStaysOnTopHint) {
    setObjectName(QStringLiteral("frmSplash"));
    auto* label = new QLabel(QStringLiteral("正在加载Zamo图片批处理，请稍候……"), this);
    label->setObjectName(QStringLiteral("lblW"));
    label->setAlignment(Qt::AlignCenter);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(label);
    setMinimumSize(Px(3510), Px(705));
    // The selector names frmSplash, so the background and border apply to the window and not to
    // its label.
    setStyleSheet(QStringLiteral("QWidget#frmSplash { background: rgb(224,235,251); border: 1px solid rgb(60,127,177); }"));
}

}  // namespace zamo
