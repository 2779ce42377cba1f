#pragma once
// A run for the window: the run plan works off the window's thread and
// reports each finished picture back to it.

#include <QObject>
#include <QString>

#include <memory>
#include <thread>

#include "batch/run_plan.h"

namespace zamo {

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

Q_SIGNALS:
    // `index` is the picture's list position; `outputPath` and `saved` are
    // those of the shown output.
    void pictureFinished(int index, int done, int total, const QString& outputPath, bool saved);
    void finished();

private:
    void Join();

    std::unique_ptr<RunPlan> plan_;
    RunSummary summary_;
    std::thread thread_;
    bool running_ = false;
};

}  // namespace zamo
