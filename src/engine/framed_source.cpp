#include "engine/framed_source.h"

#include <algorithm>
#include <cmath>

#include "engine/product_frame.h"
#include "engine/product_mask.h"

namespace zamo {

namespace {

// Bytes the mask's working arrays take a working pixel: the pixels and their
// median, labels and colour references of the fill, and the regions found.
constexpr std::uint64_t kMaskBytesPerPixel = 48;

// Backdrop kept around a small product's box when it is found again on the
// finer decode, in product sizes: enough for its border to be backdrop.
constexpr double kRefindMargin = 0.25;

// The product found again on the picture decoded at `shrink`, finer than the
// source's: its box and a margin are cut from the finer decode and the mask
// is found on that part alone, at that part's own scale. Where the margin
// runs into the picture's edges or nothing is found there, the mask found on
// the source is carried over to the finer pixels.
Result<FoundProduct> OnFinerDecode(const FoundProduct& found, const DecodedSource& source, int shrink,
                                   const FrameSettings& settings) {
    Result<vips::VImage> decoded = LoadPicture(source.path, source.header, shrink);
    if (!decoded) return decoded.error();
    const int ratio = source.shrink / shrink;
    const vips::VImage finer = ThreeBandRgb(decoded.value(), settings.backgroundColor);
    const BoxF box{found.box.x * ratio, found.box.y * ratio, found.box.width * ratio, found.box.height * ratio};

    const double margin = kRefindMargin * std::max(box.width, box.height);
    const int x0 = int(std::floor(box.x - margin)), y0 = int(std::floor(box.y - margin));
    const int x1 = int(std::ceil(box.x + box.width + margin)), y1 = int(std::ceil(box.y + box.height + margin));
    if (found.touched == 0 && x0 >= 0 && y0 >= 0 && x1 <= finer.width() && y1 <= finer.height()) {
        try {
            Result<FoundProduct> part = FindProduct(finer.extract_area(x0, y0, x1 - x0, y1 - y0), settings);
            if (part && part.value().touched == 0) return part;
        } catch (const vips::VError&) {
            vips_error_clear();
            return DecodeError();
        }
    }
    FoundProduct carried = found;
    carried.picture = finer;
    carried.factor = found.factor * ratio;
    carried.box = box;
    return carried;
}

}  // namespace

std::uint64_t FramingMemory(const PictureHeader& header, int shrink) {
    const std::uint64_t held = std::uint64_t(header.width / shrink + 1) * std::uint64_t(header.height / shrink + 1) * 3;
    const std::uint64_t mask = std::uint64_t(kMaskWorkingPixels) * kMaskBytesPerPixel;
    // A small product's part of the finer decode: its box is under half the
    // decode's sides, the margin around it keeps it under 3/4 of them, and
    // the finer decode has twice as many pixels along each side.
    const std::uint64_t part = held * 9 / 4;
    return held + mask + (shrink > 1 ? DecodeMemory(header, shrink / 2) + part : 0);
}

Result<FramedSource> FrameSource(const JobSettings& job, const DecodedSource& source) {
    if (!job.frame.frameProduct) return FramedSource{source, {}};
    Result<FoundProduct> found = FindProduct(source.image, job.frame);
    if (!found) return found.error();

    // The product's longer side in pixels of the picture as stored, over the fill.
    const BoxF& box = found.value().box;
    const double toStored = double(source.header.width) / source.image.width();
    const int side =
        std::max(1, int(std::lround(std::max(box.width, box.height) * toStored * 100.0 / job.frame.fillPercent)));
    Result<FitPlan> plan = PlanCanvas(job, side, side);
    if (!plan) return plan.error();
    const int canvasWidth = plan.value().canvasWidth;
    const int canvasHeight = plan.value().canvasHeight;

    const FramePlacement at =
        PlaceProduct(box, canvasWidth, canvasHeight, job.frame.fillPercent, job.frame.productAnchor);
    if (at.scale > 1 && source.shrink > 1 && !source.path.empty()) {
        Result<FoundProduct> finer = OnFinerDecode(found.value(), source, source.shrink / 2, job.frame);
        if (!finer) return finer.error();
        found = std::move(finer);
    }

    Result<FramedPicture> framed = FrameFound(found.value(), job.frame, canvasWidth, canvasHeight);
    if (!framed) return framed.error();
    PictureHeader header = source.header;
    header.width = framed.value().canvas.width();
    header.height = framed.value().canvas.height();
    header.orientation = 1;
    return FramedSource{{header, 1, framed.value().canvas, {}}, std::move(framed.value().warnings)};
}

}  // namespace zamo
