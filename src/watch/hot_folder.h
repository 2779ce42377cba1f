#pragma once
// A hot folder: every picture that arrives in a folder is made by the job as
// a run makes it, then its original is moved to the done folder, or to the
// failed folder with NAME.error.txt beside it. Pictures present at the start
// are made first; a full rescan follows whenever the kernel's event queue
// overflowed, so nothing that arrived while the watch was down is missed.
// Nothing is written into the watched folder but those moves.

#include <chrono>
#include <mutex>
#include <optional>
#include <string>

#include "batch/run_plan.h"
#include "watch/folder_events.h"
#include "watch/settle_tracker.h"

namespace zamo {

struct WatchRequest {
    RunRequest run;  // the job, output folder, targets, upload; its pictures are the arrivals
    std::string inFolder;
    std::string doneFolder;
    std::string failedFolder;
    std::chrono::milliseconds settle{2000};
    // Scan at this interval instead of waiting for the kernel's events (for
    // folders that report no changes, such as network shares).
    std::optional<std::chrono::milliseconds> poll;
};

// A picture that arrived and was made.
struct Arrival {
    RunProgress progress;   // done and total count every arrival of the watch
    std::string movedTo;    // the original's path now
    std::string moveError;  // why the original or its error text could not be put away; empty when done
};

class WatchObserver {
public:
    virtual ~WatchObserver() = default;
    // The folder is watched and the pictures it held are listed.
    virtual void Watching() = 0;
    // Called from the run's workers, one call at a time.
    virtual void ArrivalFinished(const Arrival& arrival) = 0;
    // A file the run left beside the pictures could not be written.
    virtual void EndFileFailed(const std::string& message) = 0;
};

struct WatchEnd {
    enum Reason {
        Stopped,  // RequestStop: the pictures in progress were finished
        Failed,   // the folder went away, or the output folder takes no file
        Refused,  // the folders or the job cannot be used: nothing was made
    };
    Reason reason = Stopped;
    std::string message;  // empty when stopped
};

class HotFolder {
public:
    explicit HotFolder(WatchRequest request);
    HotFolder(const HotFolder&) = delete;
    HotFolder& operator=(const HotFolder&) = delete;

    // Watches until RequestStop or a failure; blocks.
    WatchEnd Run(WatchObserver& observer);
    // From any thread (not from a signal handler).
    void RequestStop();

private:
    std::optional<std::string> Prepare() const;
    // Makes the settled pictures; the end when the watch cannot go on.
    std::optional<WatchEnd> Process(const std::vector<std::string>& names, WatchObserver& observer);
    // Offers every picture in the folder; false when it cannot be listed.
    bool Rescan();
    std::string PathOf(const std::string& name) const;
    std::optional<FileState> StateOf(const std::string& name) const;

    WatchRequest request_;
    SettleTracker tracker_;
    Waker waker_;
    int finished_ = 0;  // arrivals made so far; the next one's position
    std::mutex stopMutex_;
    bool stop_ = false;
    RunPlan* current_ = nullptr;
};

}  // namespace zamo
