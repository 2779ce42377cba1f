#include "engine/backdrop_measures.h"

#include <algorithm>
#include <cmath>

#include <vips/vips8>

#include "engine/picture_loader.h"
#include "engine/product_frame.h"
#include "engine/product_mask.h"

namespace zamo {
namespace {

using vips::VImage;

double WhiteBorderPercent(const VImage& picture) {
    const int w = picture.width(), h = picture.height();
    // One band, 1 where every band is 255: white and opaque.
    const VImage white = ((picture == 255).bandand() / 255).copy_memory();
    // The ring once: top and bottom rows whole, the columns between them.
    double whitePixels = white.extract_area(0, 0, w, 1).avg() * w;
    double pixels = w;
    if (h > 1) {
        whitePixels += white.extract_area(0, h - 1, w, 1).avg() * w;
        pixels += w;
    }
    if (h > 2) {
        for (int x = 0; x < w; x += std::max(1, w - 1)) {
            whitePixels += white.extract_area(x, 1, 1, h - 2).avg() * (h - 2);
            pixels += h - 2;
        }
    }
    return 100.0 * whitePixels / pixels;
}

Result<double> FillPercent(const VImage& picture, const FrameSettings& settings) {
    Result<FoundProduct> found = FindProduct(picture, settings);
    if (!found) return found.error();
    const BoxF& box = found.value().box;
    return 100.0 * std::max(box.width / picture.width(), box.height / picture.height());
}

}  // namespace

Result<BackdropMeasures> MeasureBackdrop(const std::string& path, bool whiteBorder, bool fill,
                                         const FrameSettings& settings) {
    Result<PictureHeader> header = ReadPictureHeader(path);
    if (!header) return header.error();
    // The edge is judged pixel by pixel, at full size; the product's box is
    // a share of the picture, which the mask finds at about a megapixel: a
    // JPEG may decode at a fraction of its size for the fill alone.
    const double pixels = double(header.value().width) * header.value().height;
    // JpegShrinkFor keeps twice the size it is asked for: ask for twice the
    // shrink that leaves the mask's working size.
    const int shrink = whiteBorder ? 1 : JpegShrinkFor(2 * std::sqrt(pixels / kMaskWorkingPixels), header.value());
    Result<VImage> loaded = LoadPicture(path, header.value(), shrink);
    if (!loaded) return loaded.error();
    BackdropMeasures measures;
    try {
        // Both measures read the pixels: decode them once.
        const VImage picture = whiteBorder && fill ? loaded.value().copy_memory() : loaded.value();
        if (whiteBorder) measures.whiteBorderPercent = WhiteBorderPercent(picture);
        if (fill) measures.fillPercent = FillPercent(picture, settings);
    } catch (const vips::VError&) {
        vips_error_clear();
        return DecodeError();
    }
    return measures;
}

}  // namespace zamo
