#pragma once
// A run for the window: the run plan works off the window's thread and
// reports each finished picture back to it.

#include <QObject>
#include <QString>

#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "batch/run_plan.h"

namespace zamo {

// A picture the run saved, and its files: one per output, in target order
// (empty where that output was not saved).
struct SavedPicture {
    int position = 0;
    std::string source;
    std::vector<std::string> files;
};

class BackgroundRun : public QObject {
    Q_OBJECT
public:
    explicit BackgroundRun(QObject* parent = nullptr);
    ~BackgroundRun() override;  // stops a run in progress and waits for its pictures

    // Starts a run unless one is going on; returns false then. `shownOutput`
    // is the output (the job's target) whose file pictureFinished reports.
    bool Start(RunRequest request, int shownOutput = 0);
    // The pictures in progress finish; no other starts.
    void RequestStop();
    bool running() const { return running_; }

    // After `finished`: what the run did.
    const RunSummary& summary() const { return summary_; }
    // After `finished`: the pictures the run saved, in the order they finished.
    const std::vector<SavedPicture>& saved() const { return saved_; }

Q_SIGNALS:
    // `index` is the picture's list position; `outputPath` and `saved` are
    // those of the shown output.
    void pictureFinished(int index, int done, int total, const QString& outputPath, bool saved);
    void finished();

private:
    void Join();

    std::unique_ptr<RunPlan> plan_;
    RunSummary summary_;
    std::vector<SavedPicture> saved_;
    std::thread thread_;
    bool running_ = false;
};

}  // namespace zamo
