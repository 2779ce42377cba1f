// zamo-update: offers the newer release published on the hosted space and
// downloads its archive after checking it. Started by zamo without arguments.

#include <QApplication>
#include <QDir>

#include "net/hosted_space.h"
#include "platform/program_folder.h"
#include "platform/qt_translations.h"
#include "updater/release_key.h"
#include "platform/single_instance.h"
#include "updater/update_asker.h"
#include "updater/update_window.h"

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    // The same per-user folders as the window program.
    QApplication::setApplicationName(QStringLiteral("Zamo"));
    QApplication::setOrganizationName(QStringLiteral("Zamo"));
    zamo::LoadQtChineseTranslations(app);
    // The window hides before its boxes; the program ends when the window finishes.
    QApplication::setQuitOnLastWindowClosed(false);

    // A second updater started meanwhile ends at once.
    zamo::SingleInstance instance(zamo::SingleInstance::LockPathFor(QStringLiteral("zamo-update.lock")));
    if (!instance.acquired()) return 0;

    const QString programFolder = zamo::ProgramFolder();
    const auto key = zamo::TrustedReleaseKey(programFolder.toStdString());
    if (!key) return 0;
    const QString workFolder = zamo::WorkingRoot(programFolder);
    if (!QDir().mkpath(workFolder)) return 0;
    zamo::UpdaterSetup setup;
    setup.programFolder = programFolder.toStdString();
    setup.workFolder = workFolder.toStdString();
    setup.space = zamo::LoadHostedSpace(QDir(programFolder).filePath(QStringLiteral("sys/hosted.ini")).toStdString());
    setup.key = *key;

    zamo::MessageBoxAsker asker;
    const auto window = zamo::OfferNewerRelease(setup, asker);
    if (!window) return 0;
    QObject::connect(window.get(), &QDialog::finished, &app, &QApplication::quit);
    window->show();
    return QApplication::exec();
}
