/*
 * Plans, decodes and fits a source picture for one or more jobs. PlanSource reads only the header
 * and plans every job. It keeps the smallest JPEG shrink among them, so that one decode serves
 * every output, and it estimates the memory needed. DecodeSource loads the picture at that shrink,
 * through the cache when one is given. FitSource plans the job again against the stored header and
 * maps the kept part into decoded coordinates. It then resizes, applies the colour matrix,
 * flattens onto white, sharpens and embeds the result on the canvas.
 */
#include "engine/load_and_fit.h"

#include "engine/decode_cache.h"

#include <algorithm>
#include <cmath>
#include <optional>
#include <vector>

#include "engine/engine_runtime.h"
#include "engine/fit_geometry.h"
#include "engine/framed_source.h"
#include "engine/picture_loader.h"
#include "engine/sharpen.h"

namespace zamo {
using vips::VImage;

namespace {

constexpr double kWhite = 255.0;

EngineError BadCanvas() {
    return {FailedStep::Scale, kInvalidParameter, "图片尺寸无效(宽和高必须在1到16383×16383像素之间)"};
}

// Both sides must be positive and the area at most kMaxPixels. The product is taken in 64 bits, so
// large sides cannot overflow.
bool CanvasSizeOk(const FitPlan& plan) {
    return plan.canvasWidth > 0 && plan.canvasHeight > 0 &&
           std::uint64_t(plan.canvasWidth) * std::uint64_t(plan.canvasHeight) <= kMaxPixels;
}

// The border's own size, for the "fit border" preset.
Result<std::optional<SizeF>> BorderSize(const JobSettings& job) {
    // Any other preset, or having no border, gives no size and no error. An unreadable border is
    // an error only for the fit-border preset.
    if (job.sizeMode != kFitBorder || !HasBorder(job)) return std::optional<SizeF>{};
    Result<PictureHeader> border = ReadPictureHeader(job.borderFile);
    if (!border) {
        EngineError e = border.error();
        e.description = "边框图片无法读取:" + e.description;
        return e;
    }
    return std::optional<SizeF>(SizeF{double(border.value().width), double(border.value().height)});
}

// Exactly `width` x `height`: the resizer may round one pixel differently.
VImage ExactSize(const VImage& image, int width, int height) {
    if (image.width() == width && image.height() == height) return image;
    // Embedding at 0,0 cuts a side that came out one pixel long, and pads a short one by repeating
    // its edge pixels.
    return image.embed(0, 0, width, height, VImage::option()->set("extend", VIPS_EXTEND_COPY));
}

VImage Resize(VImage image, int width, int height) {
    const double hscale = double(width) / image.width();
    const double vscale = double(height) / image.height();
    if (hscale == 1.0 && vscale == 1.0) return image;
    const bool alpha = image.bands() == 4;
    // Colours are premultiplied by alpha while resampling, so that transparent pixels do not bleed
    // into visible edges. The alpha is then undone and the result cast back to 8 bits.
    if (alpha) image = image.premultiply();
    image = image.resize(hscale, VImage::option()->set("vscale", vscale)->set("kernel", VIPS_KERNEL_LANCZOS3));
    if (alpha) image = image.unpremultiply().cast(VIPS_FORMAT_UCHAR);
    return ExactSize(image, width, height);
}

// The kept part of the source in the coordinates of the decoded (maybe
// shrunk) picture.
RectI ScaleRect(const RectI& r, double sx, double sy, int maxW, int maxH) {
    // For example, with sx = 0.25, a kept span from x = 100 with width 301 gives left 25 and right
    // RoundHalfEven(100.25) = 100.
    int left = RoundHalfEven(r.x * sx);
    int top = RoundHalfEven(r.y * sy);
    int right = RoundHalfEven((r.x + r.width) * sx);
    int bottom = RoundHalfEven((r.y + r.height) * sy);
    left = std::clamp(left, 0, maxW - 1);
    top = std::clamp(top, 0, maxH - 1);
    // The right and bottom edges stay at least one past left and top, so the part is never empty
    // even when scaling collapses it.
    right = std::clamp(right, left + 1, maxW);
    bottom = std::clamp(bottom, top + 1, maxH);
    return {left, top, right - left, bottom - top};
}

}  // namespace

VImage ApplyColorMatrix(const VImage& image, const ColorMatrix& m) {
    // Alpha is involved when the picture has it, or when the matrix reads, writes, scales or
    // offsets band 3. A three-band picture then gets an opaque band of 255, so that a 4x4
    // recombination has that band to work on.
    const bool alphaInvolved = image.bands() == 4 || m[3][0] != 0 || m[3][1] != 0 || m[3][2] != 0 || m[0][3] != 0 ||
                               m[1][3] != 0 || m[2][3] != 0 || m[3][3] != 1 || m[4][3] != 0;
    VImage in = image;
    if (alphaInvolved && in.bands() == 3) in = in.bandjoin_const({kWhite});
    const int bands = in.bands();

    // Result band j = sum over source bands i of v_i * m[i][j], plus m[4][j].
    std::vector<double> coeffs;
    // The rows of the recombination are output bands, so the matrix passed on is the transpose of
    // m's top-left bands x bands block.
    for (int j = 0; j < bands; ++j)
        for (int i = 0; i < bands; ++i) coeffs.push_back(m[i][j]);
    std::vector<double> offsets;
    // The fifth row holds offsets as fractions of full scale, so an offset of 1.0 adds 255.
    for (int j = 0; j < bands; ++j) offsets.push_back(m[4][j] * kWhite);

    VImage out = in.recomb(VImage::new_matrix(bands, bands, coeffs.data(), int(coeffs.size())));
    out = out.linear(std::vector<double>(bands, 1.0), offsets);
    return out.round(VIPS_OPERATION_ROUND_RINT).cast(VIPS_FORMAT_UCHAR);  // cast clips to 0..255
}

namespace {

// What is known of one picture for one job before its pixels are decoded.
struct Planned {
    FitPlan plan;
    int jpegShrink = 1;
};

Result<Planned> PlanPicture(const JobSettings& job, const PictureHeader& header) {
    Result<std::optional<SizeF>> border = BorderSize(job);
    if (!border) return border.error();

    const FitPlan plan = PlanFit(job, {job.width, job.height}, header.width, header.height, border.value());
    if (!CanvasSizeOk(plan)) return BadCanvas();

    // The smaller of the two source-to-destination ratios keeps the decode at least as large as
    // the destination on both axes. For example, 4000x3000 kept to 500x500 passes min(8, 6) = 6 to
    // JpegShrinkFor.
    double shrinkNeeded = std::min(double(plan.source.width) / plan.destination.width,
                                   double(plan.source.height) / plan.destination.height);
    return Planned{plan, JpegShrinkFor(shrinkNeeded, header)};
}

// The plans of the jobs that can be made, and the first error of the others.
struct Plans {
    std::vector<Planned> made;
    std::optional<EngineError> firstError;
    // The largest shrink that serves every job: the smallest of theirs.
    int Shrink() const {
        // The shrink is capped at 8 and lowered to the smallest any job allows.
        int shrink = 8;
        for (const Planned& p : made) shrink = std::min(shrink, p.jpegShrink);
        return made.empty() ? 1 : shrink;
    }
};

Plans PlanJobs(const std::vector<const JobSettings*>& jobs, const PictureHeader& header) {
    Plans plans;
    for (const JobSettings* job : jobs) {
        // A job that cannot be planned is dropped, and only the first such error is kept.
        Result<Planned> planned = PlanPicture(*job, header);
        if (planned)
            plans.made.push_back(planned.value());
        else if (!plans.firstError)
            plans.firstError = planned.error();
    }
    return plans;
}

}  // namespace

Result<SourcePlan> PlanSource(const std::vector<const JobSettings*>& jobs, const std::string& path) {
    Result<PictureHeader> header = ReadPictureHeader(path);
    if (!header) return header.error();
    const Plans plans = PlanJobs(jobs, header.value());
    // When no job could be planned, the first planning error is the result.
    if (plans.made.empty()) return *plans.firstError;
    SourcePlan source{header.value(), plans.Shrink(), jobs.size() > 1, 0};
    // The outputs are made one after another: the largest canvas counts. Its
    // copies through turning, blurring (a 4-byte picture and its copy), each
    // layer and the encoder: 16 bytes a pixel.
    std::uint64_t canvas = 0;
    for (const Planned& p : plans.made)
        canvas = std::max(canvas, std::uint64_t(p.plan.canvasWidth) * std::uint64_t(p.plan.canvasHeight));
    // For example, a largest canvas of 800x800 adds 640,000 x 16 = 10,240,000 bytes to the
    // decode's own need.
    source.memoryNeed = DecodeMemory(source.header, source.shrink) + canvas * 16;
    const bool framing =
        std::any_of(jobs.begin(), jobs.end(), [](const JobSettings* j) { return j->frame.frameProduct; });
    if (framing) source.memoryNeed += FramingMemory(source.header, source.shrink);
    // Several outputs read one decoded picture, held whole at 4 bytes a pixel.
    if (source.several)
        source.memoryNeed += std::uint64_t(source.header.width / source.shrink + 1) *
                             std::uint64_t(source.header.height / source.shrink + 1) * 4;
    return source;
}

Result<FitPlan> PlanCanvas(const JobSettings& job, int width, int height) {
    // The given size is planned as if it were a picture with that width and height.
    Result<Planned> planned = PlanPicture(job, {width, height});
    if (!planned) return planned.error();
    return planned.value().plan;
}

Result<std::uint64_t> PictureMemoryNeed(const JobSettings& job, const std::string& path) {
    Result<SourcePlan> plan = PlanSource({&job}, path);
    if (!plan) return plan.error();
    return plan.value().memoryNeed;
}

Result<DecodedSource> DecodeSource(const SourcePlan& plan, const std::string& path, DecodeCache* cache) {
    auto decode = [&] { return LoadPicture(path, plan.header, plan.shrink); };
    Result<VImage> loaded = cache ? cache->Load(path, plan.shrink, decode) : decode();
    if (!loaded) return loaded.error();
    VImage image = loaded.value();
    // Only when no cache is given is the decode copied into memory for the several outputs.
    if (plan.several && !cache) {
        // Each output reads the pixels again: a streaming decode would run once per output.
        try {
            image = image.copy_memory();
        } catch (const vips::VError&) {
            vips_error_clear();
            return DecodeError();
        }
    }
    return DecodedSource{plan.header, plan.shrink, image, path};
}

Result<DecodedSource> DecodeSource(const std::vector<const JobSettings*>& jobs, const std::string& path,
                                   DecodeCache* cache) {
    Result<SourcePlan> plan = PlanSource(jobs, path);
    if (!plan) return plan.error();
    return DecodeSource(plan.value(), path, cache);
}

Result<VImage> FitSource(const JobSettings& job, const DecodedSource& source) {
    // Planned against the stored size, so the plan's rectangles are in source pixels. ScaleRect
    // then maps them onto the decode.
    Result<Planned> planned = PlanPicture(job, source.header);
    if (!planned) return planned.error();
    const FitPlan& plan = planned.value().plan;
    const int srcW = source.header.width;
    const int srcH = source.header.height;

    try {
        VImage image = source.image;
        const RectI part = ScaleRect(plan.source, double(image.width()) / srcW, double(image.height()) / srcH,
                                     image.width(), image.height());
        // The crop is skipped when the kept part is the whole decoded picture.
        if (part.width != image.width() || part.height != image.height())
            image = image.extract_area(part.x, part.y, part.width, part.height);
        image = Resize(image, plan.destination.width, plan.destination.height);
        if (!IsIdentity(job.colorMatrix)) image = ApplyColorMatrix(image, job.colorMatrix);
        // Flattening comes after the colour matrix, so any alpha the matrix makes is laid over
        // white.
        if (image.bands() == 4) image = image.flatten(VImage::option()->set("background", kWhite));
        if (job.sharpen != 0) image = Sharpened(image, job.sharpen);

        // A start point that puts the picture wholly off the canvas leaves the
        // canvas blank; the image library refuses such an embedding.
        const RectI& d = plan.destination;
        if (d.x >= plan.canvasWidth || d.y >= plan.canvasHeight || d.x + d.width <= 0 || d.y + d.height <= 0) {
            // A white sRGB canvas of the full size, held in memory in the same way as the embedded
            // result.
            return VImage::black(plan.canvasWidth, plan.canvasHeight)
                .new_from_image({255.0, 255.0, 255.0})
                .copy(VImage::option()->set("interpretation", VIPS_INTERPRETATION_sRGB))
                .copy_memory();
        }
        // The destination may start at a negative position or run past the canvas. Embedding keeps
        // only the part on the canvas and fills the rest with white.
        VImage canvas = image.embed(plan.destination.x, plan.destination.y, plan.canvasWidth, plan.canvasHeight,
                                    VImage::option()->set("extend", VIPS_EXTEND_BACKGROUND)->set("background", kWhite));
        return canvas.copy_memory();
    } catch (const vips::VError&) {
        vips_error_clear();
        return DecodeError();
    }
}

Result<VImage> LoadAndFit(const JobSettings& job, const std::string& path, DecodeCache* cache) {
    // Planned for this job alone, so the shrink is the one this job allows.
    Result<DecodedSource> source = DecodeSource({&job}, path, cache);
    if (!source) return source.error();
    return FitSource(job, source.value());
}

}  // namespace zamo
