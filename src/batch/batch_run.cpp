/*
 * Runs one job over a list of source pictures on a pool of threads, keeping each picture's result
 * in the slot of `outcomes_` at its list index. The constructor expands the job into its outputs
 * and fixes, for each source, one output path per output its product chooses. Run first withholds
 * memory for the border and watermark pictures and removes dead temporaries. It then groups
 * pictures that share an output path into chains and records the sources' file identities. Workers
 * claim chains through an atomic counter and take each picture through ProcessPicture,
 * MakeAndSave, SaveOutput per output, and Upload per saved file. The summary methods read the
 * outcomes once Run has returned.
 */
#include "batch/batch_run.h"

#include <sys/stat.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <map>
#include <mutex>
#include <thread>
#include <utility>

#include "batch/error_log.h"
#include "engine/atomic_file.h"
#include "engine/output_name.h"
#include "net/s3_transfer.h"

namespace zamo {
namespace {

// A file is known by its device and inode, so two spellings of one path, or a hard link, give the
// same id; false when stat fails, for example when the file does not exist yet, and `id` is then
// left unchanged.
bool IdOf(const std::string& path, BatchRun::FileId& id) {
    struct stat st {};
    if (stat(path.c_str(), &st) != 0) return false;
    id = {st.st_dev, st.st_ino};
    return true;
}

// Pictures that share an output file (in any of the job's outputs) form one
// chain, processed in list order by one worker, so the later picture's file
// is the one that stays.
std::vector<std::vector<int>> ChainsBySharedOutput(const std::vector<PictureOutcome>& outcomes) {
    // Union-find over picture indexes: each picture starts as the root of its own set.
    std::vector<int> root(outcomes.size());
    for (int i = 0; i < int(root.size()); ++i) root[i] = i;
    // Path halving: each step points `i` at its grandparent, which keeps later lookups short.
    auto find = [&](int i) {
        while (root[i] != i) i = root[i] = root[root[i]];
        return i;
    };
    // Maps each output path, compared as an exact string, to the first picture naming it; a later
    // picture with the same path joins that picture's set. With pictures 0, 1 and 2, where 0 and 2
    // both write a.jpg, the chains come out as {0, 2} and {1}.
    std::map<std::string, int> firstWith;
    for (int i = 0; i < int(outcomes.size()); ++i)
        for (const OutputOutcome& output : outcomes[i].outputs) {
            auto [it, fresh] = firstWith.emplace(output.outputPath, i);
            if (!fresh) root[find(i)] = find(it->second);
        }
    // Maps a set's root to its chain index. Because `i` ascends, chains are ordered by their
    // lowest picture, and each chain lists its pictures in ascending list order.
    std::map<int, std::size_t> chainOf;
    std::vector<std::vector<int>> chains;
    for (int i = 0; i < int(outcomes.size()); ++i) {
        auto [it, fresh] = chainOf.emplace(find(i), chains.size());
        if (fresh) chains.emplace_back();
        chains[it->second].push_back(i);
    }
    return chains;
}

}  // namespace

// False for a picture whose product chose no output, even though nothing failed.
bool PictureOutcome::Saved() const {
    return !outputs.empty() && std::all_of(outputs.begin(), outputs.end(), [](const auto& o) { return o.saved; });
}

// Implies Saved(); an output's webAddress is set only after a successful upload.
bool PictureOutcome::Uploaded() const {
    return Saved() && std::all_of(outputs.begin(), outputs.end(), [](const auto& o) { return !o.webAddress.empty(); });
}

// A named product overrides the job's naming; a null product, or one with an empty name, is named
// from its source and position.
std::string PictureOutputPath(const JobSettings& output, const std::string& source, int position,
                              const PictureProduct* product) {
    return product && !product->name.empty() ? NamedOutputPath(output, product->name)
                                             : OutputPath(output, source, position);
}

// For example, "a.jpg" with the label "web" gives "a.jpg [web]"; an empty label gives the bare
// path.
std::string SourceForLog(const std::string& sourcePath, const std::string& label) {
    return label.empty() ? sourcePath : sourcePath + " [" + label + "]";
}

// A worker count below 1 becomes 1, and a zero memory budget takes DefaultMemoryBudget().
BatchRun::BatchRun(JobSettings job, std::vector<std::string> sources, int workers, std::optional<UploadTarget> upload,
                   std::uint64_t memoryBytes, std::vector<int> positions, std::vector<PictureProduct> products)
    : jobs_(OutputJobs(job)),
      sources_(std::move(sources)),
      products_(std::move(products)),
      workers_(std::max(1, workers)),
      upload_(std::move(upload)),
      memory_(memoryBytes != 0 ? memoryBytes : DefaultMemoryBudget()),
      outcomes_(sources_.size()) {
    // These pointers point into the elements of `jobs_`, which is not resized after this.
    for (const OutputJob& output : jobs_) outputSettings_.push_back(&output.job);
    // The border and watermark pictures of every output; LayersRefusal and Run both sum their byte
    // counts.
    layers_ = LayerPictures(outputSettings_);
    for (int i = 0; i < int(sources_.size()); ++i) {
        PictureOutcome& outcome = outcomes_[i];
        // A `positions` list shorter than `sources` leaves the remaining pictures at their own
        // index.
        outcome.position = i < int(positions.size()) ? positions[i] : i;
        // Sources beyond the end of `products_` have no product, so they go into every output
        // under the job's naming.
        const PictureProduct* product = i < int(products_.size()) ? &products_[i] : nullptr;
        // Outputs are kept in job order, leaving out those the product excludes. A product's
        // non-empty `outputs` list needs one entry per job output.
        for (std::size_t output = 0; output < jobs_.size(); ++output)
            if (!product || product->MakesOutput(output))
                outcome.outputs.push_back(
                    {jobs_[output].label, output,
                     PictureOutputPath(jobs_[output].job, sources_[i], outcome.position, product)});
    }
}

// Set before any work starts, so a picture that fails still counts as processed; only pictures the
// stop request skipped stay false.
void BatchRun::ProcessPicture(int index, PictureMaker& maker) {
    outcomes_[index].processed = true;
    MakeAndSave(index, maker);
    if (!upload_) return;
    // Only a file this picture just wrote goes out: any other would be missing
    // or a stale earlier output under a new time stamp.
    for (OutputOutcome& output : outcomes_[index].outputs)
        if (output.saved) Upload(index, output);
}

void BatchRun::Upload(int index, OutputOutcome& output) {
    const std::string source = SourceForLog(sources_[index], output.label);
    // When Enter returns a value, no transfer is made, and the picture gets a not-attempted line
    // built from that value. Leave is reached only after Enter returned nothing, and it receives
    // the transfer's result.
    if (auto stopped = uploadGate_.Enter()) {
        outcomes_[index].errorLines.push_back(UploadNotAttemptedLine(source, *stopped));
        return;
    }
    // Targets' files share their names: each goes up under its target's name too.
    const std::string fileName = std::filesystem::path(output.outputPath).filename().string();
    // With no label (a job without targets), the plain file name is used; otherwise
    // TargetUploadName combines the label and the file name.
    const std::string name = output.label.empty() ? fileName : TargetUploadName(output.label, fileName);
    // A set bucket sends the file to S3; otherwise it goes through the FTP account.
    const UploadResult sent = upload_->bucket ? S3Upload(*upload_->bucket, output.outputPath, name, upload_->options)
                                              : FtpUpload(upload_->account, output.outputPath, name, upload_->options);
    uploadGate_.Leave(sent);
    // Only the Uploaded status records an address. Any other status leaves webAddress empty, so
    // Uploaded() and PageEntries() skip this file.
    if (sent.status == UploadStatus::Uploaded)
        output.webAddress = sent.webAddress;
    else
        outcomes_[index].errorLines.push_back(UploadErrorLine(source, sent));
}

void BatchRun::MakeAndSave(int index, PictureMaker& maker) {
    PictureOutcome& outcome = outcomes_[index];
    const std::string& source = sources_[index];
    // The memory is held from before the decode until the last file is written.
    const Result<std::uint64_t> plan = maker.Plan(source);
    if (!plan) {
        outcome.errorLines.push_back(ErrorLogLine(source, plan.error()));
        return;
    }
    const std::uint64_t need = plan.value();
    // An empty result means the budget refused `need`. The picture then gets an out-of-memory line
    // naming the need and the total.
    const std::optional<MemoryBudget::Reservation> memory = memory_.Reserve(need);
    if (!memory) {
        const auto megabytes = [](std::uint64_t bytes) { return std::to_string(WholeMegabytes(bytes)); };
        const std::uint64_t layers = memory_.total() - memory_.available();
        outcome.errorLines.push_back(ErrorLogLine(
            source, {FailedStep::Draw, kOutOfMemory,
                     "处理这张图片需要约" + megabytes(need) + "MB内存,超过了内存上限" + megabytes(memory_.total()) +
                         "MB" + (layers > 0 ? "(边框和水印图片占用" + megabytes(layers) + "MB)" : "")}));
        return;
    }
    // The picture is decoded once, and every output is made from this same decoded picture.
    const Result<DecodedPicture> decoded = maker.Decode(source);
    if (!decoded) {
        outcome.errorLines.push_back(ErrorLogLine(source, decoded.error()));
        return;
    }
    // Every output is tried even after an earlier one fails, and each output records its own saved
    // flag.
    for (OutputOutcome& file : outcome.outputs) file.saved = SaveOutput(index, file, decoded.value(), maker);
}

bool BatchRun::SaveOutput(int index, OutputOutcome& file, const DecodedPicture& picture, PictureMaker& maker) {
    PictureOutcome& outcome = outcomes_[index];
    const std::size_t output = file.job;
    const std::string source = SourceForLog(sources_[index], file.label);
    // Never write over a picture of this run's list: it would destroy an original.
    FileId target{};
    // When the output does not exist yet, IdOf fails and there can be no clash. Otherwise the
    // output is compared against the identities Run collected, which also catches a hard link to a
    // source or another spelling of its path.
    if (IdOf(file.outputPath, target) && sourceIds_.count(target) != 0) {
        outcome.errorLines.push_back(ErrorLogLine(source, SaveError("输出文件与原图片同名,不能覆盖原图片")));
        return false;
    }
    // A picture with its own text renders from its own copy of the output's settings.
    std::optional<JobSettings> own;
    // The override needs all of these: a product, an entry for this output, and a set text. The
    // copy lives only for this call, so other outputs and pictures keep the job's text.
    if (std::size_t(index) < products_.size() && output < products_[index].texts.size() &&
        products_[index].texts[output]) {
        own = jobs_[output].job;
        own->watermarkText = *products_[index].texts[output];
    }
    // A null settings pointer makes the maker use the output's own settings from
    // `outputSettings_`.
    const MadeOutput made = maker.Make(picture, output, file.outputPath, own ? &*own : nullptr);
    // Layer errors are logged but do not, on their own, fail the save.
    for (const EngineError& e : made.layerErrors) outcome.errorLines.push_back(ErrorLogLine(source, e));
    if (!made.error) return true;
    outcome.errorLines.push_back(ErrorLogLine(source, *made.error));
    // Set only when the failing step was the write; a render failure leaves it false.
    file.saveFailed = made.error->step == FailedStep::Save;
    return false;
}

std::optional<std::string> BatchRun::LayersRefusal() const {
    // Builds the refusal message from a description and a byte count, set against the budget's
    // total.
    const auto over = [&](const std::string& what, std::uint64_t bytes) {
        return what + "需要约" + std::to_string(WholeMegabytes(bytes)) + "MB内存,超过了内存上限" +
               std::to_string(WholeMegabytes(memory_.total())) + "MB";
    };
    std::uint64_t all = 0;
    // Each layer is checked alone first, so the message names the single file that is too large.
    // Only then is the sum checked: with a 512 MB total, a 300 MB border and a 300 MB watermark
    // each fit, but together they need 600 MB and are refused.
    for (const LayerPicture& layer : layers_) {
        const std::string kind = layer.step == FailedStep::Border ? "边框图片" : "水印图片";
        if (layer.bytes > memory_.total()) return over(kind + layer.path, layer.bytes);
        all += layer.bytes;
    }
    if (all > memory_.total()) return over("边框和水印图片共", all);
    return std::nullopt;
}

void BatchRun::Run(const std::function<void(const BatchProgress&)>& onPicture) {
    // The layers stay decoded from the first picture to the end of the run.
    std::uint64_t layerBytes = 0;
    for (const LayerPicture& layer : layers_) layerBytes += layer.bytes;
    // Withholds the layers' bytes from the budget for the whole run. When that fails, Run returns
    // before touching any picture, and every outcome keeps processed false.
    const std::optional<MemoryBudget::Reservation> layers = memory_.Withhold(layerBytes);
    if (!layers) return;
    // Killed runs leave their temporary files behind; nobody else removes them.
    // The caller makes the output folders (MakeOutputFolders).
    for (const OutputJob& output : jobs_) RemoveDeadTemporaries(output.job.outputFolder);
    const std::vector<std::vector<int>> chains = ChainsBySharedOutput(outcomes_);
    // Filled before the workers start and only read by them afterwards; a source that cannot be
    // stat'ed is left out.
    for (const std::string& source : sources_) {
        FileId id{};
        if (IdOf(source, id)) sourceIds_.insert(id);
    }

    // The atomic increment hands each chain to exactly one worker, which keeps pictures that share
    // an output in list order.
    std::atomic<std::size_t> nextChain{0};
    std::mutex reportMutex;
    // Guarded by `reportMutex`, together with the callback.
    int done = 0;
    const int total = int(sources_.size());

    auto work = [&] {
        // Each worker has its own PictureMaker, while `sharedLayers_` is shared by all of them.
        PictureMaker maker(outputSettings_, &sharedLayers_);
        for (;;) {
            // Checked before each chain and before each picture, so the picture in progress
            // finishes and the ones after it stay unprocessed.
            if (stop_) return;
            const std::size_t c = nextChain++;
            if (c >= chains.size()) return;
            for (int index : chains[c]) {
                if (stop_) return;
                // Nothing may leave a worker: a picture whose handling throws
                // (memory that cannot be had, say) is that picture's error line.
                const auto started = std::chrono::steady_clock::now();
                try {
                    ProcessPicture(index, maker);
                } catch (const std::exception& e) {
                    // Any std::exception is recorded as an out-of-memory error at the draw step,
                    // carrying the exception's text.
                    outcomes_[index].errorLines.push_back(
                        ErrorLogLine(sources_[index], {FailedStep::Draw, kOutOfMemory, e.what()}));
                }
                // Measured around ProcessPicture, so the time includes the upload and also covers
                // pictures that threw.
                outcomes_[index].milliseconds = std::chrono::duration_cast<std::chrono::milliseconds>(
                                                    std::chrono::steady_clock::now() - started)
                                                    .count();
                std::lock_guard<std::mutex> lock(reportMutex);
                ++done;
                // The outcome pointer stays valid because `outcomes_` is never resized after
                // construction.
                if (onPicture) onPicture({index, done, total, &outcomes_[index]});
            }
        }
    };

    // The calling thread is one of the workers, so threads − 1 threads are spawned. With no
    // chains, none are spawned, and work() returns at once.
    const int threads = std::min<int>(workers_, int(chains.size()));
    std::vector<std::thread> pool;
    for (int t = 1; t < threads; ++t) pool.emplace_back(work);
    work();
    for (std::thread& t : pool) t.join();
}

// Follows list order because `outcomes_` is indexed by source, whatever order the workers finished
// in.
std::vector<std::string> BatchRun::ErrorLines() const {
    std::vector<std::string> lines;
    for (const PictureOutcome& o : outcomes_)
        lines.insert(lines.end(), o.errorLines.begin(), o.errorLines.end());
    return lines;
}

std::vector<PageEntry> BatchRun::PageEntries() const {
    std::vector<PageEntry> entries;
    for (const PictureOutcome& o : outcomes_)
        for (const OutputOutcome& output : o.outputs)
            if (!output.webAddress.empty()) entries.push_back({output.webAddress, output.label, o.position});
    return entries;
}

int BatchRun::SavedFiles() const {
    int saved = 0;
    for (const PictureOutcome& o : outcomes_)
        for (const OutputOutcome& output : o.outputs) saved += output.saved;
    return saved;
}

// Any line counts: upload failures, and layer errors on outputs that were still saved.
bool BatchRun::HadErrors() const {
    return std::any_of(outcomes_.begin(), outcomes_.end(),
                       [](const PictureOutcome& o) { return !o.errorLines.empty(); });
}

}  // namespace zamo
