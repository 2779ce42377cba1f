#pragma once
// A run as every front end starts it: the one place that decides which
// pictures of the list this run makes, where their files go, how many
// pictures are made at once and with how many threads and how much memory
// each, when the run gives up on its folder, which picture succeeded, and
// which files it leaves beside the pictures. A front end (the window, the
// command line) fills in a request, shows progress and may ask the run to
// stop; nothing else it does changes what the run writes.

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "batch/batch_run.h"
#include "batch/catalog_match.h"
#include "batch/shard.h"
#include "batch/upload_page.h"
#include "engine/job_settings.h"

namespace zamo {

// What a front end asks for.
struct RunRequest {
    JobSettings job;                    // its outputFolder is where the files go
    std::vector<std::string> pictures;  // the whole list, in order
    // The position of the list's first picture: a list that goes on from an
    // earlier run's numbers its outputs on from there.
    int firstPosition = 0;
    // Error-log lines, each ending in CR LF, about what could not go into the
    // list (PictureArguments::errorLines).
    std::vector<std::string> listErrors;
    std::optional<Shard> shard;         // this run's share of the list; none: all of it
    bool skipExisting = false;          // leave pictures whose outputs are newer than picture and job file
    std::string jobFile;                // the job file those outputs must also be newer than; may be empty
    int workers = 0;                    // pictures made at once; 0: one per core
    std::uint64_t memoryBytes = 0;      // what the pictures in progress may take together; 0: the default
    std::optional<UploadTarget> upload;
    std::vector<std::string> notes;  // the page's note of each whole-list position
    UploadPageOptions page;
    // The product table the pictures belong to: only pictures with a line
    // are made, named by the job's renameTemplate and given their own text.
    std::optional<Catalog> catalog;
};

// A picture of the list and its output files, one per target.
struct PlannedPicture {
    int position = 0;  // in the whole list
    std::string source;
    std::vector<std::string> outputs;
};

// A picture the run has finished.
struct RunProgress {
    int done = 0;   // pictures finished so far, this one included
    int total = 0;  // pictures the run makes
    const PlannedPicture* picture = nullptr;
    const PictureOutcome* outcome = nullptr;
    bool succeeded = false;
};

class RunObserver {
public:
    virtual ~RunObserver() = default;
    // Called from the run's workers, one call at a time.
    virtual void PictureFinished(const RunProgress& progress) = 0;
};

// A file the run leaves beside its pictures.
struct EndFile {
    std::string path;
    std::optional<std::string> error;  // why it could not be written
};

struct RunSummary {
    int total = 0;  // pictures the run was to make
    int saved = 0;  // pictures with every output saved
    int uploaded = 0;
    int failed = 0;        // pictures tried that did not succeed
    int files = 0;         // output files the run was to make: a file per picture and target
    int filesSaved = 0;
    // Why each picture or file that went wrong did: the error log's lines,
    // printable, whether or not the job keeps a log.
    std::vector<std::string> problems;
    int listErrors = 0;    // entries that could not go into the list
    bool stopped = false;  // the run ended before trying every picture
    bool hadErrors = false;
    // Why the run made nothing at all: the job's border and watermark
    // pictures need more memory than the budget.
    std::optional<std::string> refused;
    // The folder that takes no file at all; the run stopped there.
    std::optional<std::string> unwritableFolder;
    std::optional<EndFile> errorLog;  // when the run had errors and the job keeps a log
    std::optional<EndFile> page;      // when the run uploaded

    // Every picture made (and uploaded) without an error, and every end file written.
    bool Succeeded() const;
};

class RunPlan {
public:
    explicit RunPlan(RunRequest request);
    RunPlan(const RunPlan&) = delete;
    RunPlan& operator=(const RunPlan&) = delete;

    // The pictures of this run's share of the list whose outputs an earlier
    // run already made; the run leaves them.
    const std::vector<PlannedPicture>& skipped() const { return list_.skipped; }
    const std::string& outputFolder() const { return request_.job.outputFolder; }
    // The lines about the list itself, each ending in CR LF, known before any
    // picture is made: the request's list errors, then the notes on pictures
    // listed more than once (which alone are no error). They head the error log.
    const std::vector<std::string>& listLines() const { return listLines_; }
    // The product table's problems this run reports (CatalogProblemSubject
    // names their subject): its pictures' and, in the first share or a run
    // of the whole list, the table's own lines. Each is an error line.
    const std::vector<CatalogProblem>& catalogProblems() const { return list_.catalogProblems; }
    // The first web address of each whole-list position this run uploaded;
    // empty for the others. After Run.
    std::vector<std::string> WebAddresses() const;

    // Makes the output folders, the pictures and the end files; blocks until
    // the run is over. Runs once.
    RunSummary Run(RunObserver& observer);
    // May be called from any thread, also while Run is working.
    void RequestStop();

    // The share of the list: the pictures to make and those to leave, and
    // the notes on pictures listed more than once and made once.
    struct List {
        std::vector<PlannedPicture> make;
        std::vector<PictureProduct> products;  // of the pictures to make; empty without a table
        std::vector<PlannedPicture> skipped;
        std::vector<std::string> notes;
        std::vector<CatalogProblem> catalogProblems;
        std::vector<std::string> catalogLines;  // the problems' error lines
    };

private:
    // A picture succeeded when every output was saved (and uploaded, with an
    // upload target) and nothing went wrong on the way: a picture saved
    // without its border or watermark has failed too.
    bool Succeeded(const PictureOutcome& outcome) const;
    void WriteEndFiles(RunSummary& summary) const;

    RunRequest request_;
    std::vector<std::string> listLines_;
    std::vector<OutputJob> outputs_;
    List list_;
    int workers_;
    int threadsPerPicture_;
    BatchRun run_;
};

}  // namespace zamo
