#pragma once
// A run of one job over a list of pictures on a pool of workers. Results keep
// list order whatever order the workers finish in; a stop request lets the
// pictures in progress finish and starts no other. With an upload target,
// each saved picture is uploaded by the worker that saved it.

#include <atomic>
#include <cstdint>
#include <functional>
#include <optional>
#include <set>
#include <string>
#include <sys/types.h>
#include <utility>
#include <vector>

#include "net/ftp_account.h"
#include "net/ftp_transfer.h"
#include "engine/job_settings.h"
#include "batch/memory_budget.h"
#include "batch/upload_gate.h"

namespace zamo {

struct PictureOutcome {
    int position = 0;  // in the whole list, which names the output
    bool processed = false;  // false when the run stopped before this picture
    bool saved = false;
    bool saveFailed = false;  // rendered, but the file could not be written
    std::string outputPath;
    std::string webAddress;  // empty: not uploaded
    long long milliseconds = 0;  // the time the picture took, upload included
    std::vector<std::string> errorLines;  // error-log lines, each ending in CR LF
};

struct BatchProgress {
    int index = 0;  // index in the run's sources of the picture just finished
    int done = 0;   // pictures finished so far, this one included
    int total = 0;
    const PictureOutcome* outcome = nullptr;
};

struct UploadTarget {
    FtpAccount account;
    FtpOptions options;
};

class BatchRun {
public:
    using FileId = std::pair<dev_t, ino_t>;

    // `memoryBytes` is what the pictures in progress may take together; 0
    // takes DefaultMemoryBudget(). `positions` gives each source's position in
    // the whole list when `sources` is a part of it (output names and
    // renaming numbers follow that position); empty: the sources are the list.
    BatchRun(JobSettings job, std::vector<std::string> sources, int workers,
             std::optional<UploadTarget> upload = std::nullopt, std::uint64_t memoryBytes = 0,
             std::vector<int> positions = {});

    // Processes the list; blocks until every picture is done or the run stopped.
    // `onPicture` is called once per finished picture, from the workers, one call
    // at a time.
    void Run(const std::function<void(const BatchProgress&)>& onPicture = {});

    // May be called from any thread, also while Run is working.
    void RequestStop() { stop_ = true; }

    const std::vector<PictureOutcome>& outcomes() const { return outcomes_; }
    // Every error-log line of the run, in list order.
    std::vector<std::string> ErrorLines() const;
    bool HadErrors() const;
    // The web address of each of the run's sources in order; empty when not uploaded.
    std::vector<std::string> WebAddresses() const;

private:
    void ProcessPicture(int index);
    // Renders and saves one picture within the memory budget; false (with
    // its error lines) when it was not saved.
    bool MakeAndSave(int index);

    JobSettings job_;
    std::vector<std::string> sources_;
    int workers_;
    std::optional<UploadTarget> upload_;
    MemoryBudget memory_;
    UploadGate uploadGate_;
    std::vector<PictureOutcome> outcomes_;
    std::set<FileId> sourceIds_;  // the list's files, which no output may replace
    std::atomic<bool> stop_{false};
};

}  // namespace zamo
