#include "engine/sharpen.h"

namespace zamo {

vips::VImage Sharpened(const vips::VImage& image, int level) {
    if (level <= kSharpenOff) return image;
    // sigma: the radius of the edges sharpened, in pixels of the small picture;
    // m2: how much edges are lifted. Flat areas (m1 = 0) keep their noise as it is.
    const bool strong = level >= kSharpenStrong;
    vips::VImage sharp = image.sharpen(vips::VImage::option()
                                           ->set("sigma", strong ? 1.0 : 0.5)
                                           ->set("m1", 0.0)
                                           ->set("m2", strong ? 3.0 : 1.5));
    return sharp.colourspace(VIPS_INTERPRETATION_sRGB).cast(VIPS_FORMAT_UCHAR);
}

}  // namespace zamo
