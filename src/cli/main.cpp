// zamo-batch: runs a Zamo job over pictures without a window.

#include <unistd.h>

#include <csignal>
#include <cstdio>
#include <filesystem>
#include <thread>

#include "atomic_file.h"
#include "batch_options.h"
#include "batch_progress.h"
#include "batch_run.h"
#include "engine_runtime.h"
#include "error_log.h"
#include "job_file.h"
#include "text_render.h"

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
    if (!options.jobFile.empty()) {
        if (auto error = LoadJobFile(options.jobFile, job)) return Fail(*error);
    }
    job.outputFolder = !options.outDir.empty() ? options.outDir
                       : !job.outputFolder.empty() ? job.outputFolder
                                                   : std::string("zp");
    std::error_code ec;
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
    const fs::path programFolder = fs::read_symlink("/proc/self/exe", ec).parent_path();
    LoadFontAliases((programFolder / "fonts" / "zamo-fonts.conf").string());

    BatchRun run(job, pictures, workers);
    g_run = &run;
    std::signal(SIGINT, OnInterrupt);
    BatchProgressPrinter printer(stderr, isatty(STDERR_FILENO) != 0, options.quiet);
    run.Run([&](const BatchProgress& p) { printer.Report(p, pictures[p.index]); });
    printer.Finish();
    g_run = nullptr;

    if (run.HadErrors() && job.saveErrorLog) {
        const std::string text = ErrorLogText(run.ErrorLines());
        const std::string logPath = (fs::path(job.outputFolder) / kErrorLogFileName).string();
        if (WriteBytesAtomically(logPath, {text.begin(), text.end()}))
            std::fprintf(stderr, "zamo-batch: 无法写入 %s\n", logPath.c_str());
    }

    int saved = 0, failed = 0;
    for (const PictureOutcome& o : run.outcomes()) {
        saved += o.saved;
        failed += o.processed && !o.saved;
    }
    if (!options.quiet) {
        std::fprintf(stderr, "处理完毕: %d张已保存, %d张失败, 输出文件夹: %s\n", saved, failed,
                     job.outputFolder.c_str());
    }
    const bool complete = saved == int(pictures.size());
    return complete ? kExitOk : kExitSomeFailed;
}
