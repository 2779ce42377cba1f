/*
 * Runs the watch loop. It checks the folders, starts inotify unless polling, and scans what is
 * already there. It then repeatedly hands the names SettleTracker reports as settled to a RunPlan,
 * and waits for the next due time, an event or a stop. ArrivalMover sits between the plan and the
 * caller's observer, moving each original as its picture finishes. Stop requests cross threads
 * through stopMutex_, which guards stop_ and current_, and the waker ends whatever wait is in
 * progress.
 */
#include "watch/hot_folder.h"

#include <sys/stat.h>

#include <algorithm>
#include <filesystem>
#include <utility>

#include "batch/error_log.h"
#include "batch/output_targets.h"
#include "batch/report_file.h"
#include "engine/picture_name.h"
#include "watch/arrival_name.h"
#include "watch/file_move.h"

namespace zamo {
namespace fs = std::filesystem;
using Clock = SettleTracker::Clock;

namespace {

// Both sides are made absolute against the working directory, then resolved through symlinks as
// far as they exist. "in/../in" and "in" therefore compare equal.
bool SameFolder(const std::string& a, const std::string& b) {
    std::error_code ec;
    return fs::weakly_canonical(fs::absolute(a), ec) == fs::weakly_canonical(fs::absolute(b), ec);
}

std::string GoneMessage(const std::string& folder) { return "监视的文件夹已被删除或移走: " + folder; }

// Puts each original away as soon as its picture is made, and tells the observer.
class ArrivalMover : public RunObserver {
public:
    ArrivalMover(const WatchRequest& request, int before, WatchObserver& observer)
        : request_(request), before_(before), observer_(observer) {}

    // The plan counts only this batch. Adding the arrivals made before turns, for example, 1 of 2
    // after 3 earlier arrivals into 4 of 5.
    void PictureFinished(const RunProgress& p) override {
        Arrival arrival{p, {}, {}};
        arrival.progress.done += before_;
        arrival.progress.total += before_;
        const std::string& source = p.picture->source;
        const std::string& folder = p.succeeded ? request_.doneFolder : request_.failedFolder;
        const MovedFile moved = MoveIntoFolder(source, folder);
        arrival.movedTo = moved.path;
        if (!moved.error.empty()) {
            arrival.moveError = "无法把 " + source + " 移到 " + folder + ": " + moved.error;
            // Kept by file name so Process can mark the original handled and not make it again.
            unmoved.push_back(fs::path(source).filename().string());
        } else if (!p.succeeded) {
            // Named after where the original now is, so a renamed "a_1.jpg" gets
            // "a_1.jpg.error.txt" beside it. It is written only when the move succeeded.
            const std::string name = fs::path(moved.path).filename().string() + ".error.txt";
            if (auto error = WriteReportFile(folder, name, ErrorLinesText(p.outcome->errorLines) + "\n"))
                arrival.moveError = *error;
        }
        observer_.ArrivalFinished(arrival);
    }

    std::vector<std::string> unmoved;  // names of originals still in the watched folder

private:
    const WatchRequest& request_;
    int before_;
    WatchObserver& observer_;
};

}  // namespace

// request_ is declared before tracker_, so it is already moved in when its settle value is read.
HotFolder::HotFolder(WatchRequest request) : request_(std::move(request)), tracker_(request_.settle) {}

// The mutex keeps current_ from being cleared between the check and the call. Because it locks,
// this must not run in a signal handler.
void HotFolder::RequestStop() {
    std::lock_guard<std::mutex> lock(stopMutex_);
    stop_ = true;
    if (current_) current_->RequestStop();
    waker_.Wake();
}

std::string HotFolder::PathOf(const std::string& name) const { return (fs::path(request_.inFolder) / name).string(); }

std::optional<FileState> HotFolder::StateOf(const std::string& name) const {
    struct stat st {};
    // Directories, other non-regular files and vanished names give nothing, so the tracker treats
    // them as gone.
    if (stat(PathOf(name).c_str(), &st) != 0 || !S_ISREG(st.st_mode)) return std::nullopt;
    return FileState{std::uintmax_t(st.st_size), st.st_mtim.tv_sec * 1'000'000'000LL + st.st_mtim.tv_nsec};
}

std::optional<std::string> HotFolder::Prepare() const {
    std::error_code ec;
    if (!fs::is_directory(request_.inFolder, ec)) return "监视的文件夹不存在: " + request_.inFolder;
    // An output, original or error text written into the watched folder would arrive there again.
    std::vector<std::pair<std::string, std::string>> folders = {{"完成文件夹", request_.doneFolder},
                                                                {"失败文件夹", request_.failedFolder}};
    // Every output folder of the job counts, not just the first.
    for (const OutputJob& output : OutputJobs(request_.run.job))
        folders.push_back({"输出文件夹", output.job.outputFolder});
    for (const auto& [what, folder] : folders)
        if (SameFolder(folder, request_.inFolder)) return what + "不能是监视的文件夹: " + folder;
    // Done and failed folders are created up front so the first move cannot fail for lack of them.
    for (const std::string& folder : {request_.doneFolder, request_.failedFolder}) {
        fs::create_directories(folder, ec);
        if (!fs::is_directory(folder, ec)) return "无法创建文件夹 " + folder;
    }
    return std::nullopt;
}

bool HotFolder::Rescan() {
    const FolderListing listing = ListFolder(request_.inFolder);
    // Returns false, and Run ends the watch, when the folder cannot be listed.
    if (!listing.listed) return false;
    const Clock::time_point now = Clock::now();
    // Seen leaves a known candidate's window alone, so a rescan after an overflow does not delay
    // files already waiting.
    for (const std::string& name : listing.pictures)
        if (const auto state = StateOf(name)) tracker_.Seen(name, *state, now);
    return true;
}

std::optional<WatchEnd> HotFolder::Process(const std::vector<std::string>& names, WatchObserver& observer) {
    RunRequest run = request_.run;
    run.pictures.clear();
    for (const std::string& name : names) run.pictures.push_back(PathOf(name));
    // Numbering continues across batches from the arrivals already made.
    run.firstPosition = finished_;
    std::vector<std::optional<FileState>> states;
    // States are taken before the run, since a moved original can no longer be read here. They
    // record what was processed.
    for (const std::string& name : names) states.push_back(StateOf(name));

    RunPlan plan(std::move(run));
    {
        std::lock_guard<std::mutex> lock(stopMutex_);
        current_ = &plan;
        // A stop that came before current_ was published is passed on here, so it is not lost.
        if (stop_) plan.RequestStop();
    }
    ArrivalMover mover(request_, finished_, observer);
    const RunSummary summary = plan.Run(mover);
    {
        std::lock_guard<std::mutex> lock(stopMutex_);
        current_ = nullptr;
    }
    finished_ += int(names.size());
    // An original that could not be put away is not made again while it stays as it is.
    for (const std::string& name : mover.unmoved) {
        // Every unmoved name came from names, so the index is in range.
        const auto at = std::find(names.begin(), names.end(), name) - names.begin();
        if (states[at]) tracker_.Handled(name, *states[at]);
    }
    // Only a refused run or an unwritable output folder ends the watch. A failed error log or page
    // is reported and the watch goes on.
    if (summary.refused) return WatchEnd{WatchEnd::Refused, *summary.refused};
    if (summary.unwritableFolder) return WatchEnd{WatchEnd::Failed, "无法写入输出文件夹 " + *summary.unwritableFolder};
    for (const std::optional<EndFile>& file : {summary.errorLog, summary.page})
        if (file && file->error) observer.EndFileFailed(*file->error);
    return std::nullopt;
}

WatchEnd HotFolder::Run(WatchObserver& observer) {
    if (auto error = Prepare()) return {WatchEnd::Refused, *error};
    FolderEvents events;
    // Watched before the first scan, so nothing arrives unseen in between.
    if (!request_.poll) {
        if (auto error = events.Open(request_.inFolder))
            return {WatchEnd::Refused, "无法监视文件夹 " + request_.inFolder + ": " + *error};
    }
    if (!Rescan()) return {WatchEnd::Failed, GoneMessage(request_.inFolder)};
    observer.Watching();
    Clock::time_point nextScan = Clock::now() + request_.poll.value_or(std::chrono::milliseconds(0));
    const auto stateOf = [this](const std::string& name) { return StateOf(name); };

    for (;;) {
        {
            std::lock_guard<std::mutex> lock(stopMutex_);
            if (stop_) return {};
        }
        Clock::time_point now = Clock::now();
        // Settled drops the names it returns from the tracker, so each is made once unless it
        // arrives again.
        const std::vector<std::string> settled = tracker_.Settled(now, stateOf);
        if (!settled.empty()) {
            if (auto end = Process(settled, observer)) return *end;
            // After a batch the loop re-checks the stop flag and settles again before any wait.
            continue;
        }
        std::optional<Clock::time_point> until = tracker_.NextDue();
        // In poll mode until always has a value, so the dereferences below are safe.
        if (request_.poll) until = std::min(until.value_or(nextScan), nextScan);
        std::optional<std::chrono::milliseconds> timeout;
        // Rounding up keeps a wait from ending just short of the due time and spinning. For
        // example, 1.2 ms left waits 2 ms.
        if (until) timeout = std::chrono::ceil<std::chrono::milliseconds>(*until - now);

        if (request_.poll) {
            // Returns early only on a stop, after which the flag check ends the loop.
            WaitForWaker(*timeout, waker_);
            now = Clock::now();
            if (now < nextScan) continue;
            if (!Rescan()) return {WatchEnd::Failed, GoneMessage(request_.inFolder)};
            nextScan = now + *request_.poll;
            continue;
        }
        for (const FolderEvent& event : events.Wait(timeout, waker_)) {
            if (event.kind == FolderEvent::FolderGone) return {WatchEnd::Failed, GoneMessage(request_.inFolder)};
            if (event.kind == FolderEvent::Overflow) {
                if (!Rescan()) return {WatchEnd::Failed, GoneMessage(request_.inFolder)};
                continue;
            }
            // Overflow and FolderGone are handled above, so only per-file events with a non-hidden
            // picture name reach the switch. A temporary file renamed into place arrives here as
            // MovedIn under its final name.
            if (!IsArrivalName(event.name)) continue;
            now = Clock::now();
            switch (event.kind) {
                case FolderEvent::Closed:
                case FolderEvent::MovedIn:
                    if (const auto state = StateOf(event.name)) tracker_.Arrived(event.name, *state, now);
                    break;
                case FolderEvent::Written:
                    tracker_.Writing(event.name);
                    break;
                // Only Left is left to reach this branch.
                default:
                    tracker_.Gone(event.name);
                    break;
            }
        }
    }
}

}  // namespace zamo
