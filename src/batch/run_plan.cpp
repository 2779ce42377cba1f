/*
 * Turns a front end's request into a run. PlanList decides this share's pictures, their output
 * paths, which ones to skip, and which notes and table problems to report. The constructor hands
 * the pictures to make to a BatchRun. Run creates the folders and makes the pictures while
 * watching for a folder that stops taking files. It then tallies the outcomes into a summary and
 * writes the error log and upload page. The plan is fixed at construction, so skipped(),
 * listLines() and catalogProblems() are ready before Run, and WebAddresses only after it.
 */
#include "batch/run_plan.h"

#include <algorithm>
#include <filesystem>
#include <map>
#include <thread>
#include <utility>

#include "batch/catalog_plan.h"
#include "batch/error_log.h"
#include "batch/output_folders.h"
#include "batch/printable_text.h"
#include "batch/repeated_pictures.h"
#include "batch/report_file.h"
#include "batch/skip_existing.h"
#include "engine/engine_runtime.h"
#include "engine/output_name.h"

namespace zamo {
namespace {

// hardware_concurrency may return 0 when unknown; the floor of 1 keeps the worker count and the
// division in threadsPerPicture_ above zero.
int Cores() { return int(std::max(1u, std::thread::hardware_concurrency())); }

// This run's share of the list, less the pictures an earlier run already
// made and the repeats of a picture listed before with the same outputs.
// Pictures sharing an output are all made again when any of them is newer
// than it, so the file is still the later picture's.
RunPlan::List PlanList(const RunRequest& request, const std::vector<OutputJob>& outputs) {
    const std::vector<std::string>& list = request.pictures;
    // Names and texts come from the whole table and list, so every share names alike.
    CatalogPlan catalog;
    // Without a table the plan stays empty: no problems or notes, and productOf yields null, so
    // every target is made for every picture.
    if (request.catalog) catalog = PlanCatalog(*request.catalog, list, outputs, request.job.renameTemplate);
    const auto productOf = [&](int position) {
        return catalog.products.empty() ? nullptr : &catalog.products[std::size_t(position)];
    };
    std::vector<PlannedPicture> all(list.size());
    // Each position's files joined: all of them together decide its share.
    std::vector<std::string> joined(list.size());
    for (int position = 0; position < int(list.size()); ++position) {
        all[position] = {request.firstPosition + position, list[position], {}};
        const PictureProduct* product = productOf(position);
        for (std::size_t o = 0; o < outputs.size(); ++o) {
            // A product may leave out some targets; their paths are neither listed nor joined, so
            // they play no part in repeats, sharding or skipping.
            if (product && !product->MakesOutput(o)) continue;
            all[position].outputs.push_back(
                PictureOutputPath(outputs[o].job, list[position], all[position].position, product));
            // The newline separates paths, so the paths "a","bc" and "ab","c" join to different
            // texts.
            joined[position] += all[position].outputs.back() + '\n';
        }
    }
    // Repeats are found over the whole list before sharding, so a repeat is dropped from every
    // share. Its note goes to the share that holds the first listing.
    const RepeatedPictures repeats = FindRepeatedPictures(list, joined);
    std::vector<int> share;
    // Shares are keyed on the joined outputs, so positions writing the same files land in one
    // share; no shard means Shard{}, 0 of 1, which takes every position.
    for (int position : ShardPositions(joined, request.shard.value_or(Shard{})))
        if (!repeats.repeat[position]) share.push_back(position);
    std::map<std::string, bool> current;
    if (request.skipExisting) {
        for (int position : share) {
            bool fresh = true;
            for (const std::string& file : all[position].outputs)
                fresh = fresh && OutputIsCurrent(file, list[position], request.jobFile);
            // Positions with the same joined outputs share one flag, ANDed together. If position
            // 2's files are current but position 7 writes the same files and is newer, both are
            // made again.
            current.emplace(joined[position], true).first->second &= fresh;
        }
    }
    RunPlan::List planned;
    std::vector<bool> inShare(list.size());
    for (int position : share) inShare[std::size_t(position)] = true;
    // The table's own lines are reported once, by the first share.
    const bool reportsTable = !request.shard || request.shard->index == 0;
    for (const CatalogProblem& problem : catalog.problems) {
        // A problem with a position goes to the share holding that picture; a negative position
        // concerns the table itself and goes only to the reporting share.
        if (problem.position >= 0 ? !inShare[std::size_t(problem.position)] : !reportsTable) continue;
        planned.catalogProblems.push_back(problem);
        planned.catalogLines.push_back(CatalogProblemLine(*request.catalog, list, problem));
    }
    for (int position : share) {
        // The note comes before the table check, so a repeated picture without a table line still
        // gets its note.
        if (const auto times = repeats.timesListed.find(position); times != repeats.timesListed.end())
            planned.notes.push_back(RepeatedPictureLine(list[position], times->second));
        // A picture without a table line is neither made nor skipped.
        if (request.catalog && !catalog.matched[std::size_t(position)]) continue;
        // Without skipExisting nothing was stored, and operator[] yields false, so nothing is
        // skipped.
        if (current[joined[position]]) {
            planned.skipped.push_back(std::move(all[position]));
            continue;
        }
        // products grows in step with make, so products[i] belongs to make[i].
        if (request.catalog) planned.products.push_back(catalog.products[std::size_t(position)]);
        planned.make.push_back(std::move(all[position]));
    }
    // The table's own notes, like its own lines, go only to the reporting share.
    if (reportsTable) planned.notes.insert(planned.notes.end(), catalog.notes.begin(), catalog.notes.end());
    return planned;
}

std::vector<std::string> SourcesOf(const std::vector<PlannedPicture>& pictures) {
    std::vector<std::string> sources;
    for (const PlannedPicture& p : pictures) sources.push_back(p.source);
    return sources;
}

std::vector<int> PositionsOf(const std::vector<PlannedPicture>& pictures) {
    std::vector<int> positions;
    for (const PlannedPicture& p : pictures) positions.push_back(p.position);
    return positions;
}

EndFile WriteEndFile(const std::string& folder, const std::string& name, const std::string& text) {
    // The path is kept even when writing fails, so the summary can name the file it could not
    // write.
    return {(std::filesystem::path(folder) / name).string(), WriteReportFile(folder, name, text)};
}

}  // namespace

bool RunSummary::Succeeded() const {
    // An end file that was never attempted counts as written, so a missing log or page fails
    // nothing.
    const auto written = [](const std::optional<EndFile>& file) { return !file || !file->error; };
    return failed == 0 && listErrors == 0 && !stopped && !refused && !unwritableFolder && written(errorLog) &&
           written(page);
}

// Members initialize in declaration order: request_ comes first, outputs_ before list_ that reads
// it, and workers_ before threadsPerPicture_ and run_. Reordering the class members would break
// this.
RunPlan::RunPlan(RunRequest request)
    : request_(std::move(request)),
      listLines_(request_.listErrors),
      outputs_(OutputJobs(request_.job)),
      list_(PlanList(request_, outputs_)),
      workers_(request_.workers > 0 ? request_.workers : Cores()),
      // The workers share the cores: more threads per picture would only compete.
      threadsPerPicture_(std::max(1, Cores() / workers_)),
      run_(request_.job, SourcesOf(list_.make), workers_, request_.upload, request_.memoryBytes,
           PositionsOf(list_.make), list_.products) {
    // The error log's head is the request's errors, then the table's problem lines, then the
    // notes.
    listLines_.insert(listLines_.end(), list_.catalogLines.begin(), list_.catalogLines.end());
    listLines_.insert(listLines_.end(), list_.notes.begin(), list_.notes.end());
}

std::vector<std::string> RunPlan::WebAddresses() const {
    std::vector<std::string> addresses(request_.pictures.size());
    // Positions index the whole list, so the vector is sized to it; for a picture with several
    // targets, the first output carrying an address wins.
    for (const PictureOutcome& o : run_.outcomes())
        for (const OutputOutcome& output : o.outputs)
            if (!output.webAddress.empty() && addresses[std::size_t(o.position)].empty())
                addresses[std::size_t(o.position)] = output.webAddress;
    return addresses;
}

void RunPlan::RequestStop() { run_.RequestStop(); }

bool RunPlan::Succeeded(const PictureOutcome& outcome) const {
    // With an upload target, being saved is not enough: the picture must also be uploaded.
    return (request_.upload ? outcome.Uploaded() : outcome.Saved()) && outcome.errorLines.empty();
}

RunSummary RunPlan::Run(RunObserver& observer) {
    RunSummary summary;
    summary.total = int(list_.make.size());
    for (const PlannedPicture& p : list_.make) summary.files += int(p.outputs.size());
    // Counts the request's rejected entries and this run's table problems; the repeat notes are
    // not counted.
    summary.listErrors = int(request_.listErrors.size() + list_.catalogLines.size());
    // Refused before anything is written, the output folders included.
    summary.refused = run_.LayersRefusal();
    if (summary.refused) {
        // stopped is set only when there were pictures to make, so a refused empty plan is not
        // reported as stopped.
        summary.stopped = summary.total > 0;
        return summary;
    }
    // A folder named here ends the run before any picture is made.
    summary.unwritableFolder = MakeOutputFolders(outputs_);
    if (summary.unwritableFolder) {
        summary.stopped = summary.total > 0;
        return summary;
    }
    // The per-picture thread count holds only for this run and is set back to 0 after it.
    SetThreadsPerPicture(threadsPerPicture_);
    run_.Run([&](const BatchProgress& p) {
        // A save that failed may mean the whole folder is gone, full or
        // read-only: then every other picture would fail the same way.
        for (const OutputOutcome& output : p.outcome->outputs) {
            // Only the first unwritable folder is probed and recorded; later failed saves are not
            // checked again.
            if (!output.saveFailed || summary.unwritableFolder) continue;
            const std::string folder = std::filesystem::path(output.outputPath).parent_path().string();
            if (!FolderIsWritable(folder)) {
                summary.unwritableFolder = folder;
                // Pictures left unprocessed after the stop count as stopped in the tally below.
                run_.RequestStop();
            }
        }
        // p.index indexes list_.make, the order handed to run_ through SourcesOf.
        observer.PictureFinished({p.done, p.total, &list_.make[p.index], p.outcome, Succeeded(*p.outcome)});
    });
    SetThreadsPerPicture(0);

    for (const PictureOutcome& o : run_.outcomes()) {
        summary.saved += o.Saved();
        summary.uploaded += o.Uploaded();
        // A picture never processed counts as stopped, not as failed.
        summary.failed += o.processed && !Succeeded(o);
        summary.stopped = summary.stopped || !o.processed;
    }
    summary.filesSaved = run_.SavedFiles();
    summary.hadErrors = run_.HadErrors() || summary.listErrors > 0;
    // The notes on repeated pictures are no errors: the log keeps them, the list does not.
    for (const std::vector<std::string>& lines : {request_.listErrors, list_.catalogLines, run_.ErrorLines()}) {
        for (std::string_view line : lines) {
            while (!line.empty() && (line.back() == '\n' || line.back() == '\r')) line.remove_suffix(1);
            summary.problems.push_back(PrintableText(line));
        }
    }
    // A folder that takes no file takes no log or page either.
    if (!summary.unwritableFolder) WriteEndFiles(summary);
    return summary;
}

void RunPlan::WriteEndFiles(RunSummary& summary) const {
    const std::string& folder = request_.job.outputFolder;
    // The log is written only when there were errors; it starts with listLines_, so it also
    // carries the repeat notes.
    if (summary.hadErrors && request_.job.saveErrorLog) {
        std::vector<std::string> lines = listLines_;
        for (std::string& line : run_.ErrorLines()) lines.push_back(std::move(line));
        summary.errorLog =
            WriteEndFile(folder, ShardReportName(kErrorLogFileName, request_.shard), ErrorLogText(lines));
    }
    // Names carry the share tag, so shares writing into one folder do not overwrite each other's
    // log or page.
    if (request_.upload)
        summary.page = WriteEndFile(folder, ShardReportName(kUploadPageFileName, request_.shard),
                                    UploadPageText(run_.PageEntries(), request_.notes, request_.page));
}

}  // namespace zamo
