/*
 * Runs a RunPlan on its own thread and reports back to the window's thread through queued calls.
 * Start builds the plan, marks the run busy and starts the thread. On that thread a WindowReporter
 * queues one pictureFinished signal per picture and collects the saved files. At the end the
 * thread queues the summary, the saved list and the finished signal. Only after that queued call
 * clears running_ can Start begin again.
 */
#include "shell/background_run.h"

#include <QMetaObject>

#include <utility>

namespace zamo {
namespace {

// Hands each finished picture to the window's thread.
class WindowReporter : public RunObserver {
public:
    WindowReporter(BackgroundRun* run, int shownOutput) : run_(run), shownOutput_(shownOutput) {}

    void PictureFinished(const RunProgress& p) override {
        // The file of the target the preview shows stands for the picture.
        const auto& outputs = p.outcome->outputs;
        // A negative or too large index, e.g. -1, falls back to the first target.
        const OutputOutcome& shown =
            shownOutput_ >= 0 && shownOutput_ < int(outputs.size()) ? outputs[shownOutput_] : outputs.front();
        const QString output = QString::fromStdString(shown.outputPath);
        const bool shownSaved = shown.saved;
        const int index = p.picture->position, done = p.done, total = p.total;
        SavedPicture files{index, p.picture->source, {}};
        // A target that was not saved keeps an empty path, so each position still matches its
        // target.
        for (const OutputOutcome& o : outputs) files.files.push_back(o.saved ? o.outputPath : std::string());
        if (p.succeeded) savedPictures.push_back(std::move(files));
        BackgroundRun* run = run_;
        QMetaObject::invokeMethod(
            run, [=] { Q_EMIT run->pictureFinished(index, done, total, output, shownSaved); }, Qt::QueuedConnection);
    }

    std::vector<SavedPicture> savedPictures;

private:
    BackgroundRun* run_;
    int shownOutput_;
};

}  // namespace

BackgroundRun::BackgroundRun(QObject* parent) : QObject(parent) {}

BackgroundRun::~BackgroundRun() {
    RequestStop();
    Join();
}

void BackgroundRun::Join() {
    if (thread_.joinable()) thread_.join();
}

bool BackgroundRun::Start(RunRequest request, int shownOutput) {
    if (running_) return false;
    Join();
    plan_ = std::make_unique<RunPlan>(std::move(request));
    running_ = true;
    thread_ = std::thread([this, shownOutput] {
        WindowReporter reporter(this, shownOutput);
        RunSummary summary = plan_->Run(reporter);
        QMetaObject::invokeMethod(
            this,
            [this, summary = std::move(summary), saved = std::move(reporter.savedPictures)] {
                // These members are written on the object's own thread, inside the queued call,
                // and not on the worker thread.
                summary_ = summary;
                saved_ = saved;
                running_ = false;
                // The worker has nothing left to do after queueing this call, so this join waits
                // only for it to return.
                Join();
                Q_EMIT finished();
            },
            Qt::QueuedConnection);
    });
    return true;
}

void BackgroundRun::RequestStop() {
    if (plan_) plan_->RequestStop();
}

}  // namespace zamo
