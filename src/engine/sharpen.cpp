#include "engine/sharpen.h"

namespace zamo {

vips::VImage Sharpened(const vips::VImage& image, int level) {
    if (level <= kSharpenOff) return image;
    // sigma: the radius of the edges sharpened, in pixels of the small picture;
    // x1: the step in lightness that counts as an edge (a downscale leaves
    // gentle ones); m1 and m2: how much steps below and above it are lifted.
    const bool strong = level >= kSharpenStrong;
    vips::VImage sharp = image.sharpen(vips::VImage::option()
                                           ->set("sigma", strong ? 1.0 : 0.75)
                                           ->set("x1", 1.0)
                                           ->set("m1", strong ? 1.0 : 0.5)
                                           ->set("m2", strong ? 3.0 : 2.0));
    return sharp.colourspace(VIPS_INTERPRETATION_sRGB).cast(VIPS_FORMAT_UCHAR);
}

}  // namespace zamo
