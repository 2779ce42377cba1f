// The full-screen viewer's time to a painted picture: the first picture from
// the viewer's opening to its paint, then stepping to the next picture of the
// list once the viewer has decoded it ahead, and (for comparison) a step made
// before the decode ahead could start.
//
//   viewer_bench [--steps N] PICTURE...
//
// The viewer opens on the first picture; each of N steps (default: the
// pictures less one) presses Right and is timed from the key to the end of
// the viewer's paint. Before a step the bench waits until the next picture
// is decoded ahead (that wait is not timed). Then the viewer is closed, opened
// again on the first picture, and Right is pressed at once: a step without
// the decode ahead. One JSON object goes to standard output; errors to
// standard error, exit code 1 when a picture failed to load.
//
// Run it on a real screen (xvfb-run) for the screen's size; the offscreen
// platform works too, at its 800x600.

#include <QApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QKeyEvent>
#include <QScreen>
#include <QThread>
#include <QTimer>

#include <cstdio>

#include "engine/engine_runtime.h"
#include "viewer/viewer_window.h"

namespace {

class Pictures final : public zamo::ViewerList {
public:
    explicit Pictures(QStringList paths) : paths_(std::move(paths)) {}
    int count() const override { return int(paths_.size()); }
    QString at(int index) const override { return paths_.at(index); }
    int current() const override { return current_; }
    void Select(int index) override { current_ = index; }
    void Remove(int index) override { paths_.removeAt(index); }
    void Reset() { current_ = 0; }

private:
    QStringList paths_;
    int current_ = 0;
};

int Usage(const char* why) {
    std::fprintf(stderr, "viewer_bench: %s\nusage: viewer_bench [--steps N] PICTURE...\n", why);
    return 2;
}

}  // namespace

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM") && qEnvironmentVariableIsEmpty("DISPLAY"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    QStringList paths;
    int steps = -1;
    const QStringList args = QApplication::arguments().mid(1);
    for (int i = 0; i < args.size(); ++i) {
        if (args[i] == "--steps" && i + 1 < args.size()) {
            bool ok = false;
            steps = args[++i].toInt(&ok);
            if (!ok || steps < 1) return Usage("--steps needs a positive number");
        } else if (args[i].startsWith("--")) {
            return Usage(qPrintable("unexpected argument " + args[i]));
        } else {
            paths << args[i];
        }
    }
    if (paths.size() < 2) return Usage("give at least two pictures");
    if (steps < 0 || steps > paths.size() - 1) steps = int(paths.size()) - 1;
    if (!zamo::StartEngine(argv[0], 0)) {
        std::fprintf(stderr, "viewer_bench: the image engine did not start\n");
        return 1;
    }

    Pictures list(paths);
    QString failure;
    QElapsedTimer timer;
    QEventLoop loop;
    QTimer giveUp;
    giveUp.setSingleShot(true);
    QObject::connect(&giveUp, &QTimer::timeout, &app, [&] {
        failure = QStringLiteral("no picture within 60 s");
        loop.quit();
    });

    // Waits for the viewer's next picture and paints it at once; milliseconds
    // from the timer's start to the end of the paint, negative on failure.
    auto untilPainted = [&](zamo::ViewerWindow& viewer, const std::function<void()>& start) -> double {
        failure.clear();
        // A picture decoded ahead is shown while `start` runs, before the loop.
        bool done = false;
        qint64 paintedNs = 0;
        const auto shown = QObject::connect(&viewer, &zamo::ViewerWindow::pictureShown, &app, [&] {
            viewer.repaint();
            paintedNs = timer.nsecsElapsed();
            done = true;
            loop.quit();
        });
        const auto failed = QObject::connect(&viewer, &zamo::ViewerWindow::pictureFailed, &app, [&](const QString& p) {
            failure = "cannot load " + p;
            done = true;
            loop.quit();
        });
        timer.start();
        start();
        if (!done) {
            giveUp.start(60 * 1000);
            loop.exec();
            giveUp.stop();
        }
        const double ms = double(paintedNs) / 1e6;
        QObject::disconnect(shown);
        QObject::disconnect(failed);
        if (!failure.isEmpty()) {
            std::fprintf(stderr, "viewer_bench: %s\n", qPrintable(failure));
            return -1;
        }
        return ms;
    };
    auto right = [](zamo::ViewerWindow& viewer) {
        QKeyEvent key(QEvent::KeyPress, Qt::Key_Right, Qt::NoModifier);
        QApplication::sendEvent(&viewer, &key);
    };

    QJsonObject out;
    QScreen* screen = QGuiApplication::primaryScreen();
    out["screen"] = QStringLiteral("%1x%2").arg(screen->geometry().width()).arg(screen->geometry().height());
    out["platform"] = QGuiApplication::platformName();
    out["threads"] = QThread::idealThreadCount();
    out["first_picture"] = paths.first();

    // Opening, then stepping with the next picture decoded ahead.
    auto* viewer = new zamo::ViewerWindow(list, {});
    const double first = untilPainted(*viewer, [&] { viewer->Open(screen); });
    if (first < 0) return 1;
    out["first_ms"] = first;
    QJsonArray ahead;
    for (int n = 1; n <= steps; ++n) {
        QElapsedTimer waited;
        waited.start();
        while (!viewer->isDecoded(list.at(n))) {
            if (waited.elapsed() > 60000) return Usage("the next picture was never decoded ahead");
            QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 50);
        }
        const double ms = untilPainted(*viewer, [&] { right(*viewer); });
        if (ms < 0) return 1;
        ahead.append(QJsonObject{{"picture", list.at(n)}, {"ms", ms}});
    }
    out["steps_decoded_ahead"] = ahead;
    viewer->close();

    // A step at once after opening: the next picture is not decoded yet.
    list.Reset();
    viewer = new zamo::ViewerWindow(list, {});
    if (untilPainted(*viewer, [&] { viewer->Open(screen); }) < 0) return 1;
    const double cold = untilPainted(*viewer, [&] { right(*viewer); });
    if (cold < 0) return 1;
    out["step_not_ahead_ms"] = cold;
    viewer->close();

    std::printf("%s\n", QJsonDocument(out).toJson(QJsonDocument::Indented).constData());
    return 0;
}
