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
#include "cli/batch_progress.h"
#include "batch/batch_run.h"
#include "engine/engine_runtime.h"
#include "batch/error_log.h"
#include "net/hosted_space.h"
#include "batch/job_file.h"
#include "batch/job_upload.h"
#include "batch/memory_budget.h"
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

    JobSettings job;
    UploadSections uploadSections;
    if (!options.jobFile.empty()) {
        if (auto error = LoadJobFile(options.jobFile, job)) return Fail(*error);
        if (options.upload) {
            if (auto error = LoadUploadSections(options.jobFile, uploadSections)) return Fail(*error);
        }
    }
    std::error_code ec;
    const fs::path programFolder = fs::read_symlink("/proc/self/exe", ec).parent_path();
    std::optional<UploadTarget> upload;
    if (options.upload) upload = UploadTarget{UploadAccount(uploadSections, programFolder), {}};
    job.outputFolder = !options.outDir.empty() ? options.outDir
                       : !job.outputFolder.empty() ? job.outputFolder
                                                   : std::string("zp");
    fs::create_directories(job.outputFolder, ec);
    if (!fs::is_directory(job.outputFolder, ec)) return Fail("无法创建输出文件夹 " + job.outputFolder);

    const std::vector<std::string> pictures = ExpandPictureList(options.paths);
    if (pictures.empty()) {
        if (!options.quiet) std::fputs("zamo-batch: 没有可处理的图片\n", stderr);
        return kExitOk;
    }

    const int cores = int(std::max(1u, std::thread::hardware_concurrency()));
    const int workers = options.jobs > 0 ? options.jobs : cores;
    if (!StartEngine(argv[0], std::max(1, cores / workers))) return Fail("无法启动图像引擎");
    // The program folder's font aliases let jobs name Windows faces such as 宋体.
    LoadFontAliases((programFolder / "fonts" / "zamo-fonts.conf").string());

    BatchRun run(job, pictures, workers, upload, options.memoryMegabytes * kMegabyte);
    g_run = &run;
    std::signal(SIGINT, OnInterrupt);
    BatchProgressPrinter printer(stderr, isatty(STDERR_FILENO) != 0, options.quiet);
    run.Run([&](const BatchProgress& p) { printer.Report(p, pictures[p.index]); });
    printer.Finish();
    g_run = nullptr;

    // A log or page that was asked for and is missing makes the run a failure too.
    bool reportsWritten = true;
    if (run.HadErrors() && job.saveErrorLog) {
        if (auto error = WriteErrorLog(job.outputFolder, run.ErrorLines())) {
            std::fprintf(stderr, "zamo-batch: %s\n", error->c_str());
            reportsWritten = false;
        }
    }

    if (upload) {
        const std::string page =
            UploadPageText(run.WebAddresses(), NotesByPosition(uploadSections.notes, pictures.size()), {});
        if (auto error = WriteUploadPage(job.outputFolder, page)) {
            std::fprintf(stderr, "zamo-batch: %s\n", error->c_str());
            reportsWritten = false;
        }
    }

    // With uploads, a picture that was saved but did not arrive has failed too;
    // so has one saved without its border or watermark: every error line counts.
    int saved = 0, uploaded = 0, failed = 0, succeeded = 0;
    for (const PictureOutcome& o : run.outcomes()) {
        const bool done = o.saved && (!upload || !o.webAddress.empty()) && o.errorLines.empty();
        saved += o.saved;
        uploaded += !o.webAddress.empty();
        failed += o.processed && !done;
        succeeded += done;
    }
    if (!options.quiet) {
        const std::string uploadedPart = upload ? std::to_string(uploaded) + "张已上传, " : std::string();
        std::fprintf(stderr, "处理完毕: %d张已保存, %s%d张失败, 输出文件夹: %s\n", saved, uploadedPart.c_str(), failed,
                     job.outputFolder.c_str());
    }
    return succeeded == int(pictures.size()) && reportsWritten ? kExitOk : kExitSomeFailed;
}
