// zamo: the window program.

#include <cstdio>
#include <cstring>

#include <QApplication>
#include <QDir>
#include <QMessageBox>
#include <QTimer>

#include "shell/command_line.h"
#include "shell/component_check.h"
#include "engine/engine_runtime.h"
#include "shell/main_window.h"
#include "platform/program_folder.h"
#include "platform/qt_translations.h"
#include "platform/settings_store.h"
#include "platform/single_instance.h"
#include "shell/splash_window.h"
#include "engine/text_render.h"

int main(int argc, char** argv) {
    // Only a lone --version or --help is handled, before any QApplication exists, so both print
    // without opening a window.
    if (argc == 2 && std::strcmp(argv[1], "--version") == 0) {
        std::printf("zamo %s\n", ZAMO_VERSION);
        return 0;
    }
    if (argc == 2 && std::strcmp(argv[1], "--help") == 0) {
        std::fputs(zamo::CommandLineUsage().toUtf8().constData(), stdout);
        return 0;
    }
    // QApplication is made only after the two text-only options, and the name and organization are
    // set before any settings are read.
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Zamo"));
    QApplication::setOrganizationName(QStringLiteral("Zamo"));
    zamo::LoadQtChineseTranslations(app);

    // A second copy shows the message and exits with 1; instance lives until main returns.
    zamo::SingleInstance instance;
    if (!instance.acquired()) {
        QMessageBox::critical(nullptr, QStringLiteral("Zamo"), QStringLiteral("本软件已经启动！"));
        return 1;
    }

    const QString programFolder = zamo::ProgramFolder();
    // The engine is started before the component check, which asks it for missing decoders.
    if (!zamo::StartEngine(argv[0], 0)) {
        QMessageBox::critical(nullptr, QStringLiteral("加载错误"),
                              QStringLiteral("加载图像引擎失败！软件即将关闭,请尝试重新启动本软件。"));
        return 1;
    }
    zamo::LoadFontAliases(QDir(programFolder).filePath(QStringLiteral("fonts/zamo-fonts.conf")).toStdString());
    // Any missing component stops start-up with exit code 1, listing one name per line.
    const QStringList missing = zamo::MissingComponents();
    if (!missing.isEmpty()) {
        QMessageBox::critical(nullptr, QStringLiteral("Zamo"),
                              QStringLiteral("缺少以下组件,软件无法启动:\n") + missing.join(QLatin1Char('\n')) +
                                  QStringLiteral("\n\n请运行 scripts/install-deps.sh 安装后再试。"));
        return 1;
    }
    // mid(1) drops the program path; QApplication::arguments comes after QApplication has taken
    // out the options it handles itself.
    const QStringList pictures = zamo::CommandLinePictures(QApplication::arguments().mid(1));

    zamo::SettingsStore store;
    zamo::SplashWindow splash;
    splash.show();
    zamo::MainWindow window(store, programFolder);
    // The main window loads on the splash's first tick, so the splash is painted first.
    QTimer::singleShot(100, &window, [&] {
        window.show();
        window.LoadStep(pictures);
        splash.close();
    });
    return QApplication::exec();
}
