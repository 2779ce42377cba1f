#include "batch/batch_run.h"

#include <sys/stat.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <map>
#include <mutex>
#include <thread>
#include <utility>

#include "engine/atomic_file.h"
#include "batch/error_log.h"
#include "engine/load_and_fit.h"
#include "batch/picture_pipeline.h"

namespace zamo {
namespace {

bool IdOf(const std::string& path, BatchRun::FileId& id) {
    struct stat st {};
    if (stat(path.c_str(), &st) != 0) return false;
    id = {st.st_dev, st.st_ino};
    return true;
}

// Pictures that share an output name form one chain, processed in list order
// by one worker, so the later picture's file is the one that stays.
std::vector<std::vector<int>> ChainsByOutputPath(const std::vector<std::string>& outputs) {
    std::map<std::string, std::size_t> chainOf;
    std::vector<std::vector<int>> chains;
    for (int i = 0; i < int(outputs.size()); ++i) {
        auto [it, fresh] = chainOf.emplace(outputs[i], chains.size());
        if (fresh) chains.emplace_back();
        chains[it->second].push_back(i);
    }
    return chains;
}

}  // namespace

BatchRun::BatchRun(JobSettings job, std::vector<std::string> sources, int workers,
                   std::optional<UploadTarget> upload, std::uint64_t memoryBytes, std::vector<int> positions)
    : job_(std::move(job)), sources_(std::move(sources)), workers_(std::max(1, workers)),
      upload_(std::move(upload)), memory_(memoryBytes != 0 ? memoryBytes : DefaultMemoryBudget()),
      outcomes_(sources_.size()) {
    for (int i = 0; i < int(sources_.size()); ++i) {
        outcomes_[i].position = i < int(positions.size()) ? positions[i] : i;
        outcomes_[i].outputPath = OutputPath(job_, sources_[i], outcomes_[i].position);
    }
}

void BatchRun::ProcessPicture(int index) {
    PictureOutcome& outcome = outcomes_[index];
    const std::string& source = sources_[index];
    outcome.processed = true;

    if (!MakeAndSave(index)) return;
    outcome.saved = true;
    // Only a file this picture just wrote goes out: any other would be missing
    // or a stale earlier output under a new time stamp.
    if (!upload_) return;
    if (auto stopped = uploadGate_.Enter()) {
        outcome.errorLines.push_back(UploadNotAttemptedLine(source, *stopped));
        return;
    }
    const std::string name = std::filesystem::path(outcome.outputPath).filename().string();
    const UploadResult sent = FtpUpload(upload_->account, outcome.outputPath, name, upload_->options);
    uploadGate_.Leave(sent);
    if (sent.status == UploadStatus::Uploaded)
        outcome.webAddress = sent.webAddress;
    else
        outcome.errorLines.push_back(UploadErrorLine(source, sent));
}

bool BatchRun::MakeAndSave(int index) {
    PictureOutcome& outcome = outcomes_[index];
    const std::string& source = sources_[index];
    // The memory is held from before the decode until the file is written.
    const Result<std::uint64_t> need = PictureMemoryNeed(job_, source);
    if (!need) {
        outcome.errorLines.push_back(ErrorLogLine(source, need.error()));
        return false;
    }
    const std::optional<MemoryBudget::Reservation> memory = memory_.Reserve(need.value());
    if (!memory) {
        const auto megabytes = [](std::uint64_t bytes) { return std::to_string((bytes + kMegabyte - 1) / kMegabyte); };
        outcome.errorLines.push_back(ErrorLogLine(
            source, {FailedStep::Draw, kOutOfMemory,
                     "处理这张图片需要约" + megabytes(need.value()) + "MB内存,超过了内存上限" +
                         megabytes(memory_.total()) + "MB"}));
        return false;
    }

    Result<Rendered> rendered = RenderPicture(job_, source);
    if (!rendered) {
        outcome.errorLines.push_back(ErrorLogLine(source, rendered.error()));
        return false;
    }
    for (const EngineError& e : rendered.value().layerErrors) outcome.errorLines.push_back(ErrorLogLine(source, e));
    // Never write over a picture of this run's list: it would destroy an original.
    FileId target{};
    if (IdOf(outcome.outputPath, target) && sourceIds_.count(target) != 0) {
        outcome.errorLines.push_back(
            ErrorLogLine(source, SaveError("输出文件与原图片同名,不能覆盖原图片")));
        return false;
    }
    if (auto error = SaveRendered(job_, rendered.value().canvas, outcome.outputPath)) {
        outcome.errorLines.push_back(ErrorLogLine(source, *error));
        outcome.saveFailed = true;
        return false;
    }
    return true;
}

void BatchRun::Run(const std::function<void(const BatchProgress&)>& onPicture) {
    // Killed runs leave their temporary files behind; nobody else removes them.
    RemoveDeadTemporaries(job_.outputFolder);
    std::vector<std::string> outputs;
    for (const PictureOutcome& o : outcomes_) outputs.push_back(o.outputPath);
    const std::vector<std::vector<int>> chains = ChainsByOutputPath(outputs);
    for (const std::string& source : sources_) {
        FileId id{};
        if (IdOf(source, id)) sourceIds_.insert(id);
    }

    std::atomic<std::size_t> nextChain{0};
    std::mutex reportMutex;
    int done = 0;
    const int total = int(sources_.size());

    auto work = [&] {
        for (;;) {
            if (stop_) return;
            const std::size_t c = nextChain++;
            if (c >= chains.size()) return;
            for (int index : chains[c]) {
                if (stop_) return;
                // Nothing may leave a worker: a picture whose making throws
                // (memory that cannot be had, say) is that picture's error line.
                const auto started = std::chrono::steady_clock::now();
                try {
                    ProcessPicture(index);
                } catch (const std::exception& e) {
                    vips_error_clear();
                    outcomes_[index].errorLines.push_back(
                        ErrorLogLine(sources_[index], {FailedStep::Draw, kOutOfMemory, e.what()}));
                }
                outcomes_[index].milliseconds = std::chrono::duration_cast<std::chrono::milliseconds>(
                                                    std::chrono::steady_clock::now() - started)
                                                    .count();
                std::lock_guard<std::mutex> lock(reportMutex);
                ++done;
                if (onPicture) onPicture({index, done, total, &outcomes_[index]});
            }
        }
    };

    const int threads = std::min<int>(workers_, int(chains.size()));
    std::vector<std::thread> pool;
    for (int t = 1; t < threads; ++t) pool.emplace_back(work);
    work();
    for (std::thread& t : pool) t.join();
}

std::vector<std::string> BatchRun::ErrorLines() const {
    std::vector<std::string> lines;
    for (const PictureOutcome& o : outcomes_)
        lines.insert(lines.end(), o.errorLines.begin(), o.errorLines.end());
    return lines;
}

std::vector<std::string> BatchRun::WebAddresses() const {
    std::vector<std::string> addresses;
    for (const PictureOutcome& o : outcomes_) addresses.push_back(o.webAddress);
    return addresses;
}

bool BatchRun::HadErrors() const {
    return std::any_of(outcomes_.begin(), outcomes_.end(),
                       [](const PictureOutcome& o) { return !o.errorLines.empty(); });
}

}  // namespace zamo
