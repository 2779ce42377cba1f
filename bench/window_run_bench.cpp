// A batch run started from the main window, timed from the start button to
// the end of the run, for comparing with zamo-batch on the same job and list.
//
//   window_run_bench --job FILE --out DIR [--program-folder DIR] PICTURE...
//   window_run_bench --list FILE ...   the pictures one a line in FILE
//   window_run_bench --ideal-threads   prints the window's worker count and exits
//
// Run it with QT_QPA_PLATFORM=offscreen. The window is set up as a user's
// would be: a fresh settings file (no file manager at the end, no error log,
// no update check), the job file loaded through the window, the pictures put
// in the list, the live preview of the selected picture left to finish. Then
// the start button is pressed and the seconds until the run has finished are
// printed on standard output; the rest goes to standard error. The question
// whether to minimise (more than 100 pictures) is answered No as soon as it
// shows; that wait (at most one poll, 5 ms) is inside the timed span. Nothing of
// the bench's own runs on the window's thread during the run: it waits for the
// end in an event loop without timers.
//
// The engine is started as the window program starts it; the run sets the
// threads per picture itself.

#include <QAbstractButton>
#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QMessageBox>
#include <QTemporaryDir>
#include <QTextStream>
#include <QThread>
#include <QTimer>

#include <cstdio>
#include <functional>

#include "engine/engine_runtime.h"
#include "list/list_panel.h"
#include "shell/main_window.h"
#include "job/preview_panel.h"
#include "platform/settings_keys.h"
#include "platform/settings_store.h"
#include "engine/text_render.h"

#ifndef ZAMO_PROGRAM_DIR
#define ZAMO_PROGRAM_DIR ""
#endif

namespace {

int Usage(const char* why) {
    std::fprintf(stderr,
                 "window_run_bench: %s\n"
                 "usage: window_run_bench --job FILE --out DIR [--program-folder DIR] "
                 "[--list FILE] [PICTURE...]\n"
                 "       window_run_bench --ideal-threads\n",
                 why);
    return 2;
}

// Runs the event loop until `done` holds or `ms` have passed.
bool WaitFor(const std::function<bool()>& done, int ms) {
    if (done()) return true;
    QEventLoop loop;
    QTimer poll;
    QElapsedTimer t;
    t.start();
    QObject::connect(&poll, &QTimer::timeout, &loop, [&] {
        if (done() || t.elapsed() > ms) loop.quit();
    });
    poll.start(10);
    loop.exec();
    return done();
}

}  // namespace

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    QString jobFile, outDir, listFile;
    QString programFolder = QString::fromUtf8(ZAMO_PROGRAM_DIR);
    QStringList pictures;
    const QStringList args = QApplication::arguments().mid(1);
    for (int i = 0; i < args.size(); ++i) {
        const QString& a = args[i];
        const bool hasValue = i + 1 < args.size();
        if (a == "--ideal-threads") {
            std::printf("%d\n", QThread::idealThreadCount());
            return 0;
        } else if (a == "--job" && hasValue) {
            jobFile = args[++i];
        } else if (a == "--out" && hasValue) {
            outDir = args[++i];
        } else if (a == "--program-folder" && hasValue) {
            programFolder = args[++i];
        } else if (a == "--list" && hasValue) {
            listFile = args[++i];
        } else if (a.startsWith("--")) {
            return Usage(qPrintable("unknown option " + a));
        } else {
            pictures << a;
        }
    }
    if (!listFile.isEmpty()) {
        QFile f(listFile);
        if (!f.open(QIODevice::ReadOnly | QIODevice::Text)) return Usage("cannot read the list file");
        QTextStream in(&f);
        while (!in.atEnd()) {
            const QString line = in.readLine();
            if (!line.isEmpty()) pictures << line;
        }
    }
    if (jobFile.isEmpty() || outDir.isEmpty()) return Usage("--job and --out are needed");
    if (pictures.isEmpty()) return Usage("no pictures");
    if (!QDir(programFolder).exists()) return Usage("no program folder (give --program-folder)");

    if (!zamo::StartEngine(argv[0], 0)) {
        std::fprintf(stderr, "window_run_bench: the image engine did not start\n");
        return 1;
    }
    zamo::LoadFontAliases(QDir(programFolder).filePath("fonts/zamo-fonts.conf").toStdString());

    QTemporaryDir home;
    if (!home.isValid()) return Usage("no temporary folder");
    const QString iniPath = home.filePath("settings.ini");
    {
        zamo::SettingsStore first(iniPath);
        if (!first.writeFlag(zamo::key::bAutoODir, false) || !first.writeFlag(zamo::key::bSaveErr, false) ||
            !first.writeFlag(zamo::key::bNewVer, false)) {
            std::fprintf(stderr, "window_run_bench: cannot write %s\n", qPrintable(iniPath));
            return 1;
        }
    }
    zamo::SettingsStore store(iniPath);
    zamo::MainWindow window(store, programFolder);
    window.show();
    window.LoadStep({});
    window.SetOutputFolder(outDir);
    if (const auto error = window.LoadJobFile(jobFile)) {
        std::fprintf(stderr, "window_run_bench: the window cannot load %s: %s\n", qPrintable(jobFile), error->c_str());
        return 1;
    }

    // The list selects its last picture and the live preview renders it; a
    // user presses start after that, so the bench does too.
    bool previewDone = false;
    QObject::connect(&window.preview(), &zamo::PreviewPanel::pictureShown, &app, [&] { previewDone = true; });
    window.listPanel().AppendAll(pictures);
    if (!WaitFor([&] { return previewDone; }, 60000))
        std::fprintf(stderr, "window_run_bench: no preview after 60 s; starting anyway\n");
    WaitFor([] { return false; }, 200);  // let the window settle

    // The question, if any, is asked inside StartRun; it is answered by polling
    // for it, and the polling stops as soon as StartRun has returned.
    int questions = 0;
    QTimer answer;
    QObject::connect(&answer, &QTimer::timeout, &app, [&] {
        if (auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget())) {
            ++questions;
            QAbstractButton* no = box->button(QMessageBox::No);
            (no ? no : box->buttons().first())->click();
        }
    });
    answer.start(5);

    bool finished = false;
    bool refused = false;
    QElapsedTimer timer;
    qint64 elapsedNs = 0;
    QEventLoop untilFinished;
    QObject::connect(&window, &zamo::MainWindow::runFinished, &app, [&] {
        elapsedNs = timer.nsecsElapsed();
        finished = true;
        untilFinished.quit();
    });
    QObject::connect(&window, &zamo::MainWindow::startRefused, &app, [&] { refused = true; });

    timer.start();
    window.StartRun();  // returns after the question, with the run going on its own thread
    answer.stop();
    if (refused) {
        std::fprintf(stderr, "window_run_bench: the window refused to start\n");
        return 1;
    }
    if (!finished) {
        QTimer::singleShot(3600 * 1000, &untilFinished, &QEventLoop::quit);
        untilFinished.exec();
    }
    if (!finished) {
        std::fprintf(stderr, "window_run_bench: the run did not finish within an hour\n");
        return 1;
    }
    std::printf("%.3f\n", double(elapsedNs) / 1e9);
    std::fprintf(stderr, "window_run_bench: %lld pictures, %d workers, %d question(s) answered, errors: %s\n",
                 static_cast<long long>(pictures.size()), QThread::idealThreadCount(), questions,
                 window.run().summary().hadErrors ? "yes" : "no");
    return window.run().summary().hadErrors ? 1 : 0;
}
