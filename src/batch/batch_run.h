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

#include "batch/memory_budget.h"
#include "batch/output_targets.h"
#include "batch/upload_gate.h"
#include "batch/upload_page.h"
#include "engine/job_settings.h"
#include "engine/layer_pictures.h"
#include "engine/picture_maker.h"
#include "net/ftp_account.h"
#include "net/ftp_transfer.h"
#include "net/s3_account.h"

namespace zamo {

// One output file of a picture: the job's one, or one per target.
struct OutputOutcome {
    std::string label;  // the target's folder; empty for a job without targets
    std::size_t job = 0;  // the job's output (target) this file is of
    std::string outputPath;
    bool saved = false;
    bool saveFailed = false;  // rendered, but the file could not be written
    std::string webAddress;   // empty: not uploaded
};

struct PictureOutcome {
    int position = 0;  // in the whole list, which names the output
    bool processed = false;  // false when the run stopped before this picture
    std::vector<OutputOutcome> outputs;  // in the order of the job's targets (those its product chose)
    long long milliseconds = 0;  // the time the picture took, upload included
    std::vector<std::string> errorLines;  // error-log lines, each ending in CR LF

    // Every output of the picture was saved.
    bool Saved() const;
    // Every output was saved and uploaded.
    bool Uploaded() const;
};

// The source as error lines name it: with the target when the job has several.
std::string SourceForLog(const std::string& sourcePath, const std::string& label);

struct BatchProgress {
    int index = 0;  // index in the run's sources of the picture just finished
    int done = 0;   // pictures finished so far, this one included
    int total = 0;
    const PictureOutcome* outcome = nullptr;
};

// What a line of a product table makes of one picture.
struct PictureProduct {
    std::string name;  // the output name without extension; empty: the job's naming
    // Per output: the text watermark's own text for this picture; nullopt: the job's.
    std::vector<std::optional<std::string>> texts;
    // Per output: whether the picture is made into it; empty: into every output.
    std::vector<bool> outputs;

    bool MakesOutput(std::size_t output) const { return outputs.empty() || outputs[output]; }
};

// The output path of a picture in one of the outputs, named by its product when it has a name.
std::string PictureOutputPath(const JobSettings& output, const std::string& source, int position,
                              const PictureProduct* product);

struct UploadTarget {
    FtpAccount account;
    FtpOptions options;
    std::optional<S3Account> bucket;  // when set, uploads go to this bucket instead of the account
};

class BatchRun {
public:
    using FileId = std::pair<dev_t, ino_t>;

    // `memoryBytes` is what the pictures in progress may take together; 0
    // takes DefaultMemoryBudget(). `positions` gives each source's position in
    // the whole list when `sources` is a part of it (output names and
    // renaming numbers follow that position); empty: the sources are the list.
    // `products`, when not empty, gives each source's name and texts.
    BatchRun(JobSettings job, std::vector<std::string> sources, int workers,
             std::optional<UploadTarget> upload = std::nullopt, std::uint64_t memoryBytes = 0,
             std::vector<int> positions = {}, std::vector<PictureProduct> products = {});

    // Why the run cannot start: its border and watermark pictures, held for
    // the whole run, need more than the memory budget. Nothing when they fit.
    std::optional<std::string> LayersRefusal() const;

    // Processes the list; blocks until every picture is done or the run stopped.
    // Makes nothing when LayersRefusal() says why.
    // `onPicture` is called once per finished picture, from the workers, one call
    // at a time.
    void Run(const std::function<void(const BatchProgress&)>& onPicture = {});

    // May be called from any thread, also while Run is working.
    void RequestStop() { stop_ = true; }

    const std::vector<PictureOutcome>& outcomes() const { return outcomes_; }
    // Every error-log line of the run, in list order.
    std::vector<std::string> ErrorLines() const;
    bool HadErrors() const;
    // The uploaded files in list order, for the page of addresses.
    std::vector<PageEntry> PageEntries() const;
    // How many output files the run saved.
    int SavedFiles() const;

private:
    // `maker` is the worker's own.
    void ProcessPicture(int index, PictureMaker& maker);
    // Decodes one picture once within the memory budget and makes each of
    // its outputs from it; an output that could not be made has its error
    // lines and is not saved.
    void MakeAndSave(int index, PictureMaker& maker);
    // Renders and saves one output file of a decoded picture; false when it was not saved.
    bool SaveOutput(int index, OutputOutcome& file, const DecodedPicture& picture, PictureMaker& maker);
    void Upload(int index, OutputOutcome& output);

    std::vector<OutputJob> jobs_;
    std::vector<const JobSettings*> outputSettings_;  // each of jobs_'s settings, as the engine takes them
    std::vector<std::string> sources_;
    std::vector<PictureProduct> products_;
    int workers_;
    std::optional<UploadTarget> upload_;
    MemoryBudget memory_;
    UploadGate uploadGate_;
    std::vector<PictureOutcome> outcomes_;
    std::vector<LayerPicture> layers_;
    SharedLayers sharedLayers_;   // decoded once, for every worker
    std::set<FileId> sourceIds_;  // the list's files, which no output may replace
    std::atomic<bool> stop_{false};
};

}  // namespace zamo
