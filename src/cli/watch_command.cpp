#include "cli/watch_command.h"

#include <pthread.h>

#include <csignal>
#include <cstdio>
#include <thread>

#include "batch/json_line.h"
#include "batch/printable_text.h"
#include "cli/batch_progress.h"
#include "watch/hot_folder.h"

namespace zamo {
namespace {

// Each arrival as a progress line on standard error (never a bar: a watch has
// no end to count towards), or as a JSON line on standard output.
class WatchReporter : public WatchObserver {
public:
    explicit WatchReporter(const BatchOptions& options)
        : options_(options), printer_(stderr, false, options.quiet || options.json) {}

    void Watching() override {
        if (options_.quiet) return;
        std::fprintf(stderr, "正在监视 %s\n", PrintableText(options_.watch.folder).c_str());
        std::fflush(stderr);
    }
    void ArrivalFinished(const Arrival& arrival) override {
        printer_.Report(arrival.progress);
        if (!arrival.moveError.empty()) EndFileFailed(arrival.moveError);
        if (!options_.json) return;
        std::fputs((PictureJsonLine(FinishedPictureRecord(arrival.progress)) + "\n").c_str(), stdout);
        std::fflush(stdout);
    }
    void EndFileFailed(const std::string& message) override {
        std::fprintf(stderr, "zamo-batch: %s\n", PrintableText(message).c_str());
        std::fflush(stderr);
    }

private:
    const BatchOptions& options_;
    BatchProgressPrinter printer_;
};

}  // namespace

int RunWatch(const BatchOptions& options, RunRequest run) {
    WatchRequest request;
    request.run = std::move(run);
    request.inFolder = options.watch.folder;
    request.doneFolder = options.watch.done;
    request.failedFolder = options.watch.failed;
    if (options.watch.settle) request.settle = *options.watch.settle;
    request.poll = options.watch.poll;
    HotFolder hot(std::move(request));

    // The stop signals go to one thread that waits for them, where asking the
    // watch to stop may take a lock; every other thread, the run's workers
    // included, has them blocked. SIGUSR1 ends that thread when the watch
    // ends by itself.
    sigset_t signals;
    sigemptyset(&signals);
    for (int s : {SIGINT, SIGTERM, SIGUSR1}) sigaddset(&signals, s);
    pthread_sigmask(SIG_BLOCK, &signals, nullptr);
    std::thread stopper([&] {
        int received = 0;
        while (sigwait(&signals, &received) == 0 && received != SIGUSR1) hot.RequestStop();
    });

    WatchReporter reporter(options);
    const WatchEnd end = hot.Run(reporter);
    pthread_kill(stopper.native_handle(), SIGUSR1);
    stopper.join();

    if (end.reason == WatchEnd::Stopped) return 0;
    std::fprintf(stderr, "zamo-batch: %s\n", PrintableText(end.message).c_str());
    return end.reason == WatchEnd::Refused ? 2 : 1;
}

}  // namespace zamo
