// zamo-batch: runs a Zamo job over pictures without a window.

#include <unistd.h>

#include <csignal>
#include <cstdio>
#include <filesystem>
#include <map>
#include <optional>
#include <thread>
#include <vector>

#include "cli/batch_options.h"
#include "platform/data_folder.h"
#include "cli/batch_progress.h"
#include "batch/batch_run.h"
#include "engine/engine_runtime.h"
#include "batch/error_log.h"
#include "net/hosted_space.h"
#include "batch/job_file.h"
#include "batch/job_upload.h"
#include "batch/json_line.h"
#include "batch/memory_budget.h"
#include "batch/output_targets.h"
#include "batch/picture_list_file.h"
#include "batch/picture_pipeline.h"
#include "batch/report_file.h"
#include "batch/shard.h"
#include "batch/skip_existing.h"
#include "engine/text_render.h"
#include "batch/upload_page.h"

namespace {

constexpr int kExitOk = 0;
constexpr int kExitSomeFailed = 1;
constexpr int kExitBadInput = 2;

zamo::BatchRun* g_run = nullptr;

// Ctrl-C: finish the pictures in progress, start no other.
void OnInterrupt(int) {
    if (g_run) g_run->RequestStop();
    std::signal(SIGINT, SIG_DFL);
}

int Fail(const std::string& message) {
    std::fprintf(stderr, "zamo-batch: %s\n", message.c_str());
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

// A picture's error lines as one text: without their CR LF, one per line.
std::string ErrorText(const std::vector<std::string>& lines) {
    std::string text;
    for (const std::string& line : lines) {
        if (!text.empty()) text += '\n';
        text += line.substr(0, line.find_last_not_of("\r\n") + 1);
    }
    return text;
}

void PrintJson(const zamo::PictureRecord& record) {
    std::fputs((zamo::PictureJsonLine(record) + "\n").c_str(), stdout);
    std::fflush(stdout);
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

    JobSettings job;
    UploadSections uploadSections;
    if (!options.jobFile.empty()) {
        if (auto error = LoadJobFile(options.jobFile, job)) return Fail(*error);
        if (options.upload) {
            if (auto error = LoadUploadSections(options.jobFile, uploadSections)) return Fail(*error);
        }
    }
    std::error_code ec;
    // The program's data: beside the executable in the program folder, under
    // share/zamo in an installation.
    const fs::path programFolder = RunningDataFolder();
    std::optional<UploadTarget> upload;
    if (options.upload) upload = UploadTarget{UploadAccount(uploadSections, programFolder), {}};
    job.outputFolder = !options.outDir.empty() ? options.outDir
                       : !job.outputFolder.empty() ? job.outputFolder
                                                   : std::string("zp");
    fs::create_directories(job.outputFolder, ec);
    if (!fs::is_directory(job.outputFolder, ec)) return Fail("无法创建输出文件夹 " + job.outputFolder);

    const std::vector<std::string> pictures = ExpandPictureList(arguments);
    // This run's share of the list, less the pictures an earlier run already
    // made. Pictures sharing an output are all made again when any of them is
    // newer than it, so the file is still the later picture's.
    // Each position's files, one per target; all of them together decide its shard.
    const std::vector<OutputJob> outputJobs = OutputJobs(job);
    std::vector<std::vector<std::string>> files(pictures.size());
    std::vector<std::string> outputs;
    for (int position = 0; position < int(pictures.size()); ++position) {
        std::string all;
        for (const OutputJob& output : outputJobs) {
            files[position].push_back(OutputPath(output.job, pictures[position], position));
            all += files[position].back() + '\n';
        }
        outputs.push_back(all);
    }
    const std::vector<int> share = ShardPositions(outputs, options.shard.value_or(Shard{}));
    std::map<std::string, bool> current;
    if (options.skipExisting) {
        for (int position : share) {
            bool fresh = true;
            for (const std::string& file : files[position])
                fresh = fresh && OutputIsCurrent(file, pictures[position], options.jobFile);
            current.emplace(outputs[position], true).first->second &= fresh;
        }
    }
    std::vector<std::string> sources;
    std::vector<int> positions;
    int skipped = 0;
    for (int position : share) {
        if (current[outputs[position]]) {
            ++skipped;
            if (options.json) PrintJson({position, pictures[position], files[position], PictureStatus::Skipped, {}, 0});
            continue;
        }
        sources.push_back(pictures[position]);
        positions.push_back(position);
    }
    if (sources.empty()) {
        if (!options.quiet && skipped > 0)
            std::fprintf(stderr, "处理完毕: %d张已跳过, 输出文件夹: %s\n", skipped, job.outputFolder.c_str());
        else if (!options.quiet)
            std::fputs("zamo-batch: 没有可处理的图片\n", stderr);
        return kExitOk;
    }

    const int cores = int(std::max(1u, std::thread::hardware_concurrency()));
    const int workers = options.jobs > 0 ? options.jobs : cores;
    if (!StartEngine(argv[0], std::max(1, cores / workers))) return Fail("无法启动图像引擎");
    // The program folder's font aliases let jobs name Windows faces such as 宋体.
    LoadFontAliases((programFolder / "fonts" / "zamo-fonts.conf").string());

    BatchRun run(job, sources, workers, upload, options.memoryMegabytes * kMegabyte, positions);
    g_run = &run;
    std::signal(SIGINT, OnInterrupt);
    BatchProgressPrinter printer(stderr, isatty(STDERR_FILENO) != 0, options.quiet || options.json);
    // With uploads, a picture that was saved but did not arrive has failed too;
    // so has one saved without its border or watermark: every error line counts.
    const auto succeeded = [&](const PictureOutcome& o) {
        return (upload ? o.Uploaded() : o.Saved()) && o.errorLines.empty();
    };
    run.Run([&](const BatchProgress& p) {
        printer.Report(p, sources[p.index]);
        if (!options.json) return;
        const PictureOutcome& o = *p.outcome;
        std::vector<std::string> outputPaths;
        for (const OutputOutcome& output : o.outputs) outputPaths.push_back(output.outputPath);
        PrintJson({o.position, sources[p.index], outputPaths,
                   succeeded(o) ? PictureStatus::Saved : PictureStatus::Failed, ErrorText(o.errorLines),
                   o.milliseconds});
    });
    printer.Finish();
    g_run = nullptr;

    // A log or page that was asked for and is missing makes the run a failure too.
    bool reportsWritten = true;
    if (run.HadErrors() && job.saveErrorLog) {
        if (auto error = WriteReportFile(job.outputFolder, ShardReportName(kErrorLogFileName, options.shard),
                                         ErrorLogText(run.ErrorLines()))) {
            std::fprintf(stderr, "zamo-batch: %s\n", error->c_str());
            reportsWritten = false;
        }
    }

    if (upload) {
        // Notes by whole-list position, as a run over the whole list has them.
        const std::string page =
            UploadPageText(run.PageEntries(), NotesByPosition(uploadSections.notes, pictures.size()), {});
        if (auto error = WriteReportFile(job.outputFolder, ShardReportName(kUploadPageFileName, options.shard),
                                         page)) {
            std::fprintf(stderr, "zamo-batch: %s\n", error->c_str());
            reportsWritten = false;
        }
    }

    int saved = 0, uploaded = 0, failed = 0, done = 0;
    for (const PictureOutcome& o : run.outcomes()) {
        saved += o.Saved();
        uploaded += o.Uploaded();
        failed += o.processed && !succeeded(o);
        done += succeeded(o);
    }
    if (!options.quiet) {
        const std::string uploadedPart = upload ? std::to_string(uploaded) + "张已上传, " : std::string();
        const std::string skippedPart = skipped > 0 ? std::to_string(skipped) + "张已跳过, " : std::string();
        std::fprintf(stderr, "处理完毕: %d张已保存, %s%s%d张失败, 输出文件夹: %s\n", saved, uploadedPart.c_str(),
                     skippedPart.c_str(), failed, job.outputFolder.c_str());
    }
    return done == int(sources.size()) && reportsWritten ? kExitOk : kExitSomeFailed;
}
