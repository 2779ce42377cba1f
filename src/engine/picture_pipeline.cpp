/*
 * Runs one picture from its decode to its saved file: framing the source, fitting it to the
 * canvas, rotating, an optional blur, then border and watermark layers, with framing warnings and
 * layer errors gathered as notes rather than failures. Saving either encodes within a size budget
 * and writes the bytes atomically, or writes straight through the format's encoder.
 */
#include "engine/picture_pipeline.h"

#include "engine/ascii_case.h"
#include "engine/atomic_file.h"
#include "engine/cimage_image.h"
#include "engine/compose_layers.h"
#include "engine/framed_source.h"
#include "engine/load_and_fit.h"
#include "engine/rotate_pic.h"
#include "engine/save_picture.h"

namespace zamo {

Result<Rendered> RenderPicture(const JobSettings& job, const std::string& sourcePath, RenderCaches* caches) {
    // The caches' source part lets a picture decoded by the previous call at the same shrink skip
    // decoding.
    Result<DecodedSource> source = DecodeSource({&job}, sourcePath, caches ? &caches->source : nullptr);
    if (!source) return source.error();
    return RenderFromSource(job, source.value(), caches);
}

Result<Rendered> RenderFromSource(const JobSettings& job, const DecodedSource& source, RenderCaches* caches) {
    Result<FramedSource> framed = FrameSource(job, source);
    if (!framed) return framed.error();
    Result<vips::VImage> fitted = FitSource(job, framed.value().source);
    if (!fitted) return fitted.error();
    vips::VImage canvas = RotatePic(fitted.value(), job.rotationMode);
    if (job.blurAmount != 0) {
        Cimage pixels = CimageFromImage(canvas);
        pixels.FastBlur(job.blurAmount);
        // An empty blur result leaves the unblurred canvas in place.
        if (!pixels.IsEmpty()) canvas = ImageFromCimage(pixels);
    }
    Composed composed = ComposeLayers(canvas, job, caches);
    std::vector<EngineError> notes = std::move(framed.value().warnings);
    notes.insert(notes.end(), composed.errors.begin(), composed.errors.end());
    return Rendered{composed.canvas, std::move(notes)};
}

namespace {

constexpr std::size_t kKilobyte = 1024;

// Rounds up: 1025 bytes show as "2KB", 0 as "0KB".
std::string KilobytesText(std::size_t bytes) { return std::to_string((bytes + kKilobyte - 1) / kKilobyte) + "KB"; }

}  // namespace

Result<BudgetedEncoding> EncodeRendered(const JobSettings& job, const vips::VImage& canvas,
                                        const std::function<bool()>& stop) {
    // A maxKB of 0 means no budget.
    const std::size_t budget = std::size_t(job.maxKB) * kKilobyte;
    auto encode = [&](int quality) -> Result<std::vector<std::uint8_t>> {
        // The stop check runs before each encode, so a budget search can be cut off between
        // attempts.
        if (stop && stop()) return SaveError("已停止");
        return EncodeToMemory(canvas, job.outputFormat, quality, job.maxKB > 0, job.frame.frameProduct);
    };
    // Only formats with a quality search for one within the budget; the rest encode once.
    if (job.maxKB > 0 && FormatHasQuality(job.outputFormat)) return EncodeWithinBudget(encode, job.jpegQuality, budget);
    Result<std::vector<std::uint8_t>> bytes = encode(job.jpegQuality);
    if (!bytes) return bytes.error();
    BudgetedEncoding encoding{{}, job.jpegQuality, 1, bytes.value().size()};
    // Bytes over the budget are dropped, keeping only their size for OverBudgetError.
    if (job.maxKB == 0 || bytes.value().size() <= budget) encoding.bytes = std::move(bytes.value());
    return encoding;
}

EngineError OverBudgetError(const JobSettings& job, const BudgetedEncoding& encoding) {
    return SaveError("文件大小超过上限" + std::to_string(job.maxKB) + "KB,最小只能压缩到" +
                     KilobytesText(encoding.smallestBytes));
}

std::optional<EngineError> SaveRendered(const JobSettings& job, const vips::VImage& canvas,
                                        const std::string& outputPath) {
    // With a budget every format, BMP too, goes through EncodeRendered and an atomic write; BMP
    // gets its own saver only without one.
    if (job.maxKB > 0) {
        Result<BudgetedEncoding> encoding = EncodeRendered(job, canvas);
        if (!encoding) return encoding.error();
        if (!encoding.value().fits()) return OverBudgetError(job, encoding.value());
        return WriteBytesAtomically(outputPath, encoding.value().bytes);
    }
    if (ToLowerAscii(job.outputFormat) == "bmp") return SaveBMP(canvas, outputPath);
    // A framed picture's background must decode to exactly its colour.
    return SaveWithEncoder(canvas, outputPath, job.outputFormat, job.jpegQuality, job.frame.frameProduct);
}

}  // namespace zamo
