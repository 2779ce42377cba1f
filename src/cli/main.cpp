// zamo-batch: runs a Zamo job over pictures without a window.

#include <unistd.h>

#include <algorithm>
#include <csignal>
#include <cstdio>
#include <filesystem>
#include <map>
#include <optional>
#include <vector>

#include "batch/catalog_plan.h"
#include "batch/catalog_write_back.h"
#include "batch/error_log.h"
#include "batch/job_file.h"
#include "batch/job_upload.h"
#include "batch/json_line.h"
#include "batch/memory_budget.h"
#include "batch/output_targets.h"
#include "batch/picture_arguments.h"
#include "batch/picture_list_file.h"
#include "batch/printable_text.h"
#include "batch/run_plan.h"
#include "cli/batch_options.h"
#include "cli/batch_progress.h"
#include "cli/check_command.h"
#include "cli/watch_command.h"
#include "engine/engine_runtime.h"
#include "engine/text_render.h"
#include "net/hosted_space.h"
#include "net/s3_credentials.h"
#include "platform/data_folder.h"

namespace {

constexpr int kExitOk = 0;
constexpr int kExitSomeFailed = 1;
constexpr int kExitBadInput = 2;

zamo::RunPlan* g_run = nullptr;

// Ctrl-C: finish the pictures in progress, start no other.
void OnInterrupt(int) {
    if (g_run) g_run->RequestStop();
    std::signal(SIGINT, SIG_DFL);
}

// Messages name files: their control characters are written out.
void Complain(const std::string& message) {
    std::fprintf(stderr, "zamo-batch: %s\n", zamo::PrintableText(message).c_str());
}

int Fail(const std::string& message) {
    Complain(message);
    return kExitBadInput;
}

// The job's own server when it names one, else the hosted space set up in the program folder.
zamo::FtpAccount UploadAccount(const zamo::UploadSections& sections, const std::filesystem::path& programFolder) {
    if (sections.account) return *sections.account;
    return zamo::HostedAccount(zamo::LoadHostedSpace((programFolder / "sys" / "hosted.ini").string()));
}

// The page's note of every list position; notes past the list are dropped.
std::vector<std::string> NotesByPosition(const std::map<int, std::string>& notes, std::size_t count) {
    std::vector<std::string> byPosition(count);
    for (const auto& [position, note] : notes)
        if (std::size_t(position) < count) byPosition[position] = note;
    return byPosition;
}

void PrintJson(const zamo::PictureRecord& record) {
    std::fputs((zamo::PictureJsonLine(record) + "\n").c_str(), stdout);
    std::fflush(stdout);
}

// Progress on standard error, or one JSON line per picture on standard output.
class Reporter : public zamo::RunObserver {
public:
    // `targetProfiles`: the profile each output target was made for, empty for none.
    Reporter(const zamo::BatchOptions& options, std::vector<std::string> targetProfiles)
        : json_(options.json),
          targetProfiles_(std::move(targetProfiles)),
          printer_(stderr, isatty(STDERR_FILENO) != 0, options.quiet || options.json) {}

    void PictureFinished(const zamo::RunProgress& p) override {
        printer_.Report(p);
        // What the run wrote is what gets uploaded: that is what --check reads.
        if (p.succeeded)
            for (std::size_t i = 0; i < p.picture->outputs.size(); ++i)
                written_.push_back({p.picture->position,
                                    {p.picture->outputs[i], p.picture->source,
                                     i < targetProfiles_.size() ? targetProfiles_[i] : std::string()}});
        if (json_) PrintJson(zamo::FinishedPictureRecord(p));
    }
    void ListLines(const std::vector<std::string>& lines) {
        for (const std::string& line : lines) printer_.ErrorLine(line);
    }
    void Finish() { printer_.Finish(); }
    // The files of the pictures saved, in list order.
    std::vector<zamo::CheckItem> written() const {
        std::vector<std::pair<int, zamo::CheckItem>> sorted = written_;
        std::stable_sort(sorted.begin(), sorted.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
        std::vector<zamo::CheckItem> items;
        for (auto& [position, item] : sorted) items.push_back(std::move(item));
        return items;
    }

private:
    bool json_;
    std::vector<std::string> targetProfiles_;
    std::vector<std::pair<int, zamo::CheckItem>> written_;  // by list position
    zamo::BatchProgressPrinter printer_;
};

// The product table of the command line, and whether the job's templates fit it.
std::optional<std::string> LoadCatalog(const zamo::BatchOptions& options, zamo::RunRequest& request) {
    if (options.catalog.empty()) {
        if (!request.job.renameTemplate.empty()) return "任务的renameTemplate需要商品表(--catalog)";
        return std::nullopt;
    }
    zamo::Catalog catalog;
    if (auto error = zamo::ReadCatalog(options.catalog, options.catalogFormat, catalog)) return error;
    if (auto error = zamo::CatalogJobError(catalog, request.job)) return "商品表 " + options.catalog + ": " + *error;
    if (!options.catalogOut.empty())
        if (auto error = zamo::CatalogOutPathError(catalog, options.catalogOut)) return error;
    request.catalog = std::move(catalog);
    return std::nullopt;
}

// Each problem of the product table as a JSON line: a picture's as its record, a table line's as its own.
void PrintCatalogJson(const std::vector<std::string>& list, const std::string& catalog,
                      const std::vector<zamo::CatalogProblem>& problems) {
    for (const zamo::CatalogProblem& p : problems) {
        if (p.position >= 0)
            PrintJson({p.position, list[std::size_t(p.position)], {}, zamo::PictureStatus::Failed, p.message, 0});
        else
            std::fputs((zamo::CatalogJsonLine(catalog, p.line, p.message) + "\n").c_str(), stdout);
    }
}

void PrintClosingLine(const zamo::RunSummary& summary, int skipped, bool upload, const std::string& folder) {
    if (summary.total == 0 && skipped == 0) {
        std::fputs("zamo-batch: 没有可处理的图片\n", stderr);
        return;
    }
    const std::string uploadedPart = upload ? std::to_string(summary.uploaded) + "张已上传, " : std::string();
    const std::string skippedPart = skipped > 0 ? std::to_string(skipped) + "张已跳过, " : std::string();
    std::fprintf(stderr, "处理完毕: %d张已保存, %s%s%d张失败, 输出文件夹: %s\n", summary.saved, uploadedPart.c_str(),
                 skippedPart.c_str(), summary.failed, zamo::PrintableText(folder).c_str());
}

}  // namespace

int main(int argc, char** argv) {
    using namespace zamo;
    namespace fs = std::filesystem;

    BatchOptions options;
    if (auto error = ParseBatchCommandLine({argv + 1, argv + argc}, options)) {
        Fail(*error);
        std::fputs(kBatchUsage, stderr);
        return kExitBadInput;
    }
    if (options.help) {
        std::fputs(kBatchUsage, stdout);
        return kExitOk;
    }
    if (options.version) {
        std::puts("zamo-batch " ZAMO_VERSION);
        return kExitOk;
    }
    std::vector<std::string> arguments = options.paths;
    if (!options.filesFrom.empty()) {
        if (auto error = LoadPictureList(options.filesFrom, arguments)) return Fail(*error);
    }

    std::vector<MarketplaceProfile> profiles;
    if (!options.check.empty()) {
        if (auto error = LoadCheckProfiles(options.check, profiles)) return Fail(*error);
    }

    RunRequest request;
    UploadSections uploadSections;
    if (!options.jobFile.empty()) {
        if (auto error = LoadJobFile(options.jobFile, request.job)) return Fail(*error);
        if (options.upload) {
            if (auto error = LoadUploadSections(options.jobFile, uploadSections)) return Fail(*error);
        }
    }
    // The program's data: beside the executable in the program folder, under
    // share/zamo in an installation.
    const fs::path programFolder = RunningDataFolder();
    if (!options.outDir.empty())
        request.job.outputFolder = options.outDir;
    else if (request.job.outputFolder.empty())
        request.job.outputFolder = "zp";
    PictureArguments expanded = ExpandPictureArguments(arguments);
    request.pictures = std::move(expanded.pictures);
    request.listErrors = std::move(expanded.errorLines);
    request.shard = options.shard;
    request.skipExisting = options.skipExisting;
    request.jobFile = options.jobFile;
    request.workers = options.jobs;
    request.memoryBytes = options.memoryMegabytes * kMegabyte;
    if (options.upload) {
        request.upload = UploadTarget{UploadAccount(uploadSections, programFolder), {}, uploadSections.bucket};
        if (request.upload->bucket) {
            if (auto error = ResolveS3Credentials(*request.upload->bucket, ProcessEnvironment())) return Fail(*error);
        }
        // Notes by whole-list position, as a run over the whole list has them.
        request.notes = NotesByPosition(uploadSections.notes, request.pictures.size());
    }

    // A table that cannot be read is refused before any picture is touched.
    if (auto error = LoadCatalog(options, request)) return Fail(*error);
    // Kept for writing the table back once the run is over.
    const std::vector<std::string> list = request.pictures;
    const std::optional<Catalog> catalog = request.catalog;

    if (!StartEngine(argv[0], 0)) return Fail("无法启动图像引擎");
    // Without a job, --check only reads the pictures.
    if (!profiles.empty() && options.jobFile.empty()) {
        for (const std::string& line : request.listErrors) Complain(ErrorLinesText({line}));
        std::vector<CheckItem> items;
        for (const std::string& picture : request.pictures) items.push_back({picture, {}, {}});
        const bool passed = PrintChecks(items, profiles, options.jobs, options.json);
        return passed && request.listErrors.empty() ? kExitOk : kExitSomeFailed;
    }
    // The program folder's font aliases let jobs name Windows faces such as 宋体.
    LoadFontAliases((programFolder / "fonts" / "zamo-fonts.conf").string());

    if (!options.watch.folder.empty()) return RunWatch(options, std::move(request));
    const JobSettings job = request.job;
    RunPlan run(std::move(request));
    if (options.json) {
        PrintCatalogJson(list, options.catalog, run.catalogProblems());
        for (const PlannedPicture& p : run.skipped())
            PrintJson({p.position, p.source, p.outputs, PictureStatus::Skipped, {}, 0});
    }
    g_run = &run;
    std::signal(SIGINT, OnInterrupt);
    Reporter reporter(options, TargetProfileNames(job));
    reporter.ListLines(run.listLines());
    const RunSummary summary = run.Run(reporter);
    reporter.Finish();
    g_run = nullptr;
    if (summary.refused) return Fail(*summary.refused);

    if (summary.unwritableFolder) Complain("无法写入输出文件夹 " + *summary.unwritableFolder);
    for (const std::optional<EndFile>& file : {summary.errorLog, summary.page})
        if (file && file->error) Complain(*file->error);

    std::optional<std::string> catalogOutError;
    if (!options.catalogOut.empty()) {
        catalogOutError =
            WriteCatalogBack(*catalog, CatalogAddresses(*catalog, list, run.WebAddresses()), options.catalogOut);
        if (catalogOutError) Complain(*catalogOutError);
    }

    if (!options.quiet) PrintClosingLine(summary, int(run.skipped().size()), options.upload, run.outputFolder());
    const bool checked = profiles.empty() || PrintChecks(reporter.written(), profiles, options.jobs, options.json);
    return summary.Succeeded() && checked && !catalogOutError ? kExitOk : kExitSomeFailed;
}
