/*
 * Computes the canvas size, the kept part of the source and the drawing rectangle from the job's
 * size mode and crop settings. TargetSize picks the size; CropToAspect trims the source to that
 * aspect when the mode and job allow it; PlanFit rounds everything to whole pixels.
 */
#include "engine/fit_geometry.h"

#include <cmath>

namespace zamo {
namespace {

struct RectD {
    double x, y, width, height;
};

// Keeps the full height or the full width of the source, whichever gives the
// target's aspect ratio, and places the kept part by the cut priorities.
RectD CropToAspect(double srcW, double srcH, double w, double h, int xCutMode, int yCutMode) {
    RectD r{0, 0, srcW, srcH};
    // Example: a 1200 x 800 source and a 500 x 500 target take this branch. The kept width is 800,
    // and with xCutMode 1 x becomes 200.
    if (srcW / srcH >= w / h) {
        r.width = srcH * (1.0 * w / h);
        switch (xCutMode) {
            case 1: r.x = (srcW - r.width) * 1.0 / 2; break;
            case 2: r.x = srcW - r.width; break;
            default: break;  // 0 and anything unknown keep the left edge
        }
    } else {
        r.height = srcW * (1.0 * h / w);
        switch (yCutMode) {
            case 1: r.y = (srcH - r.height) * 1.0 / 2; break;
            case 2: r.y = srcH - r.height; break;
            default: break;
        }
    }
    return r;
}

}  // namespace

std::optional<SizeF> PresetSize(int sizeMode) {
    switch (sizeMode) {
        case kMain310:
            return SizeF{310, 310};
        case kMain500:
            return SizeF{500, 500};
        case kSignboard950x120:
            return SizeF{950, 120};
        case kShopLogo100:
            return SizeF{100, 100};
        default:
            return std::nullopt;
    }
}

SizeF TargetSize(int sizeMode, SizeF given, int srcWidth, int srcHeight,
                 std::optional<SizeF> border) {
    // The shop presets fix their size; the size boxes only show it.
    if (const std::optional<SizeF> fixed = PresetSize(sizeMode)) return *fixed;
    switch (sizeMode) {
        case kLimitWidth:
            // Example: width 800 for a 1600 x 1200 source gives a height of 600.
            return {given.width, given.width * 1.0 * srcHeight / srcWidth};
        case kOriginalSize:
            return {double(srcWidth), double(srcHeight)};
        case kFitBorder:
            // Without a border size, mode 5 falls back to the boxes.
            return border ? *border : given;
        default:
            return given;
    }
}

bool ModeMayCrop(int sizeMode) { return sizeMode != kLimitWidth && sizeMode != kOriginalSize; }

FitPlan PlanFit(const JobSettings& job, SizeF given, int srcWidth, int srcHeight,
                std::optional<SizeF> border) {
    const SizeF target = TargetSize(job.sizeMode, given, srcWidth, srcHeight, border);

    RectD src{0, 0, double(srcWidth), double(srcHeight)};
    // Cropping needs a positive target in both directions, since the aspect divides by the target
    // height and width.
    if (ModeMayCrop(job.sizeMode) && job.cropToFit && target.width > 0 && target.height > 0) {
        src = CropToAspect(srcWidth, srcHeight, target.width, target.height, job.xCutMode,
                           job.yCutMode);
    }

    FitPlan plan;
    // Halves round to even: 2.5 becomes 2 and 3.5 becomes 4.
    plan.canvasWidth = RoundHalfEven(target.width);
    plan.canvasHeight = RoundHalfEven(target.height);
    plan.source = {RoundHalfEven(src.x), RoundHalfEven(src.y), RoundHalfEven(src.width),
                   RoundHalfEven(src.height)};
    // The destination always has the canvas size, so the kept part is scaled to fill the canvas,
    // shifted by the picture start.
    plan.destination = {RoundHalfEven(job.pictureStartX), RoundHalfEven(job.pictureStartY),
                        plan.canvasWidth, plan.canvasHeight};
    return plan;
}

}  // namespace zamo
