/*
 * Runs a HotFolder on its own thread and hands its news to the window's thread as BackgroundWatch
 * signals. Start builds the HotFolder from the request and starts a thread that runs it with a
 * WindowWatchReporter. Each reporter callback, and the end of the run, is posted with a queued
 * invokeMethod call, so every signal is emitted on the thread that owns the BackgroundWatch.
 * running_ is set by Start and cleared only in that queued end call, which also joins the thread.
 * RequestStop passes on to the HotFolder, and the destructor stops and then joins.
 */
#include "shell/background_watch.h"

#include <QMetaObject>

#include <utility>

#include "batch/error_log.h"
#include "batch/printable_text.h"

namespace zamo {
namespace {

// Hands the watch's news to the window's thread.
class WindowWatchReporter : public WatchObserver {
public:
    explicit WindowWatchReporter(BackgroundWatch* watch) : watch_(watch) {}

    void Watching() override {
        BackgroundWatch* watch = watch_;
        QMetaObject::invokeMethod(
            watch, [watch] { Q_EMIT watch->watching(); }, Qt::QueuedConnection);
    }
    void ArrivalFinished(const Arrival& a) override {
        const QString original = QString::fromStdString(a.movedTo);
        // Only the first output's path is reported, so outcome must be set and hold at least one
        // output.
        const QString output = QString::fromStdString(a.progress.outcome->outputs.front().outputPath);
        const bool saved = a.progress.succeeded;
        std::string problems = PrintableText(ErrorLinesText(a.progress.outcome->errorLines));
        // The move error goes after the error lines, with a newline only when there are error
        // lines: no error lines and a move error "x" give just "x".
        if (!a.moveError.empty()) problems += (problems.empty() ? "" : "\n") + PrintableText(a.moveError);
        const QString text = QString::fromStdString(problems);
        BackgroundWatch* watch = watch_;
        // The lambda holds its own copies of the converted strings, so it needs nothing from the
        // worker's Arrival once it runs on the window's thread.
        QMetaObject::invokeMethod(
            watch, [=] { Q_EMIT watch->arrived(original, output, saved, text); }, Qt::QueuedConnection);
    }
    void EndFileFailed(const std::string& message) override {
        const QString text = QString::fromStdString(PrintableText(message));
        BackgroundWatch* watch = watch_;
        QMetaObject::invokeMethod(
            watch, [=] { Q_EMIT watch->problem(text); }, Qt::QueuedConnection);
    }

private:
    BackgroundWatch* watch_;
};

}  // namespace

BackgroundWatch::BackgroundWatch(QObject* parent) : QObject(parent) {}

// The stop is requested first so that Join does not wait on a watch still taking arrivals.
BackgroundWatch::~BackgroundWatch() {
    RequestStop();
    Join();
}

void BackgroundWatch::Join() {
    if (thread_.joinable()) thread_.join();
}

bool BackgroundWatch::Start(WatchRequest request) {
    if (running_) return false;
    // Makes sure no earlier thread is still joinable before thread_ is assigned; assigning to a
    // joinable std::thread calls std::terminate.
    Join();
    // The previous HotFolder, if any, is replaced only here, after its thread has been joined.
    hot_ = std::make_unique<HotFolder>(std::move(request));
    running_ = true;
    thread_ = std::thread([this] {
        WindowWatchReporter reporter(this);
        const WatchEnd end = hot_->Run(reporter);
        const QString message = QString::fromStdString(PrintableText(end.message));
        // Posted to the window's thread, so running_ changes only there and Join waits only for
        // the worker's last steps after Run has returned.
        QMetaObject::invokeMethod(
            this,
            [this, reason = end.reason, message] {
                running_ = false;
                Join();
                Q_EMIT finished(reason, message);
            },
            Qt::QueuedConnection);
    });
    return true;
}

void BackgroundWatch::RequestStop() {
    // Does nothing before the first Start; after a watch has ended, hot_ still holds it and gets
    // the request.
    if (hot_) hot_->RequestStop();
}

}  // namespace zamo
