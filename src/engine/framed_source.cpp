#include "engine/framed_source.h"

#include <algorithm>
#include <cmath>

#include "engine/product_frame.h"

namespace zamo {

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

    Result<FramedPicture> framed =
        FrameFound(found.value(), job.frame, plan.value().canvasWidth, plan.value().canvasHeight);
    if (!framed) return framed.error();
    PictureHeader header = source.header;
    header.width = framed.value().canvas.width();
    header.height = framed.value().canvas.height();
    header.orientation = 1;
    return FramedSource{{header, 1, framed.value().canvas}, std::move(framed.value().warnings)};
}

}  // namespace zamo
