#pragma once
// A batch run for the window: the run's workers go on off the window's
// thread and report each finished picture back to it.

#include <QObject>
#include <QString>
#include <QStringList>

#include <atomic>
#include <memory>
#include <optional>
#include <thread>
#include <vector>

#include "batch/batch_run.h"
#include "engine/job_settings.h"

namespace zamo {

class BackgroundRun : public QObject {
    Q_OBJECT
public:
    explicit BackgroundRun(QObject* parent = nullptr);
    ~BackgroundRun() override;  // stops a run in progress and waits for its pictures

    // Starts a run unless one is going on; returns false then. With `upload`,
    // each saved picture is also uploaded there. `shownOutput` is the output
    // (the job's target) whose file pictureFinished reports.
    bool Start(const JobSettings& job, const QStringList& pictures, int workers,
               std::optional<UploadTarget> upload = std::nullopt, int shownOutput = 0);
    // The pictures in progress finish; no other starts.
    void RequestStop();
    bool running() const { return running_; }

    // After `finished`: the run's results.
    std::vector<std::string> ErrorLines() const;
    bool HadErrors() const;
    std::vector<PageEntry> PageEntries() const;
    // How many pictures the run had, how many it saved, and whether it ended
    // before trying every one.
    int PictureCount() const { return run_ ? int(run_->outcomes().size()) : 0; }
    int SavedCount() const;
    bool Stopped() const;
    // True when the run stopped because its output folder cannot be written at all.
    bool outputFolderUnwritable() const { return folderUnwritable_; }

Q_SIGNALS:
    // `outputPath` and `saved` are those of the shown output.
    void pictureFinished(int index, int done, int total, const QString& outputPath, bool saved);
    void finished();

private:
    void Join();

    std::unique_ptr<BatchRun> run_;
    std::thread thread_;
    std::atomic<bool> folderUnwritable_{false};
    bool running_ = false;
};

// True when a file can be created in `folder` (it is removed again).
bool FolderIsWritable(const std::string& folder);

}  // namespace zamo
