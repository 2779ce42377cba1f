#include "shell/background_run.h"

#include <fcntl.h>
#include <unistd.h>

#include <QMetaObject>

#include <algorithm>
#include <filesystem>

#include "engine/engine_runtime.h"

namespace zamo {

bool FolderIsWritable(const std::string& folder) {
    std::string probe = (std::filesystem::path(folder) / ".zamo-write-test.XXXXXX").string();
    const int fd = mkstemp(probe.data());
    if (fd < 0) return false;
    const bool ok = ::write(fd, "x", 1) == 1;
    close(fd);
    unlink(probe.c_str());
    return ok;
}

BackgroundRun::BackgroundRun(QObject* parent) : QObject(parent) {}

BackgroundRun::~BackgroundRun() {
    if (run_) run_->RequestStop();
    Join();
}

void BackgroundRun::Join() {
    if (thread_.joinable()) thread_.join();
}

bool BackgroundRun::Start(const JobSettings& job, const QStringList& pictures, int workers,
                          std::optional<UploadTarget> upload, int shownOutput) {
    if (running_) return false;
    Join();
    std::vector<std::string> sources;
    for (const QString& p : pictures) sources.push_back(p.toStdString());
    run_ = std::make_unique<BatchRun>(job, std::move(sources), workers, std::move(upload));
    // The workers share the cores: more threads per picture would only compete.
    const int cores = int(std::max(1u, std::thread::hardware_concurrency()));
    SetThreadsPerPicture(std::max(1, cores / std::max(1, workers)));
    folderUnwritable_ = false;
    running_ = true;
    const std::string folder = job.outputFolder;
    thread_ = std::thread([this, folder, shownOutput] {
        run_->Run([this, folder, shownOutput](const BatchProgress& p) {
            // A save that failed may mean the whole folder is gone, full or
            // read-only: then every other picture would fail the same way.
            const auto& outputs = p.outcome->outputs;
            const bool saveFailed =
                std::any_of(outputs.begin(), outputs.end(), [](const OutputOutcome& o) { return o.saveFailed; });
            if (saveFailed && !FolderIsWritable(folder)) {
                folderUnwritable_ = true;
                run_->RequestStop();
            }
            // The file of the target the preview shows stands for the picture.
            const OutputOutcome& shown =
                shownOutput >= 0 && shownOutput < int(outputs.size()) ? outputs[shownOutput] : outputs.front();
            const QString output = QString::fromStdString(shown.outputPath);
            const bool saved = shown.saved;
            QMetaObject::invokeMethod(this, [this, p, output, saved] {
                Q_EMIT pictureFinished(p.index, p.done, p.total, output, saved);
            }, Qt::QueuedConnection);
        });
        QMetaObject::invokeMethod(this, [this] {
            running_ = false;
            Join();
            SetThreadsPerPicture(0);
            Q_EMIT finished();
        }, Qt::QueuedConnection);
    });
    return true;
}

void BackgroundRun::RequestStop() {
    if (run_) run_->RequestStop();
}

std::vector<std::string> BackgroundRun::ErrorLines() const { return run_ ? run_->ErrorLines() : std::vector<std::string>{}; }

bool BackgroundRun::HadErrors() const { return run_ && run_->HadErrors(); }

std::vector<PageEntry> BackgroundRun::PageEntries() const {
    return run_ ? run_->PageEntries() : std::vector<PageEntry>{};
}

int BackgroundRun::SavedCount() const {
    if (!run_) return 0;
    return int(std::count_if(run_->outcomes().begin(), run_->outcomes().end(),
                             [](const PictureOutcome& o) { return o.Saved(); }));
}

bool BackgroundRun::Stopped() const {
    return run_ && std::any_of(run_->outcomes().begin(), run_->outcomes().end(),
                               [](const PictureOutcome& o) { return !o.processed; });
}

}  // namespace zamo
