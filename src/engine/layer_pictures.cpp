/*
 * Gathers the border and watermark pictures the outputs draw, reading only their headers. A path
 * already listed is skipped, and so is one whose header fails.
 */
#include "engine/layer_pictures.h"

#include <algorithm>

#include "engine/picture_loader.h"

namespace zamo {

std::vector<LayerPicture> LayerPictures(const std::vector<const JobSettings*>& outputs) {
    std::vector<LayerPicture> layers;
    const auto add = [&](FailedStep step, const std::string& path) {
        if (std::any_of(layers.begin(), layers.end(), [&](const LayerPicture& l) { return l.path == path; })) return;
        const Result<PictureHeader> header = ReadPictureHeader(path);
        if (!header) return;
        const PictureHeader& h = header.value();
        // Costed as the decode plus 4 bytes a pixel. For example, a 1000x800 picture adds
        // 3,200,000 bytes to its decode.
        layers.push_back({step, path, DecodeMemory(h) + std::uint64_t(h.width) * std::uint64_t(h.height) * 4});
    };
    for (const JobSettings* job : outputs) {
        if (HasBorder(*job)) add(FailedStep::Border, job->borderFile);
        if (job->imageWatermark && !job->watermarkImage.empty()) add(FailedStep::Watermark, job->watermarkImage);
    }
    return layers;
}

}  // namespace zamo
