/*
 * Reads the header first so that a JPEG can be shrunk while it decodes, then resizes the decode
 * down to the box, flattens a four-band picture onto white and hands out its pixels. A failure
 * inside the image library clears the library's error and returns a decode error.
 */
#include "engine/fitted_picture.h"

#include <algorithm>

#include "engine/picture_loader.h"
#include "engine/pixels_out.h"

namespace zamo {

namespace {

// Never above 1, so a picture is only ever shrunk. For example, 4000x3000 in an 800x800 box gives
// min(1, 0.2, 0.267) = 0.2. A box side of zero or less counts as 1.
double FitScale(int width, int height, int boxWidth, int boxHeight) {
    return std::min({1.0, double(std::max(boxWidth, 1)) / width, double(std::max(boxHeight, 1)) / height});
}

}  // namespace

Result<RgbaPixels> LoadFittedPicture(const std::string& path, int boxWidth, int boxHeight) {
    const Result<PictureHeader> header = ReadPictureHeader(path);
    if (!header) return header.error();
    const PictureHeader& h = header.value();
    const int shrink = h.isJpeg ? JpegShrinkFor(1.0 / FitScale(h.width, h.height, boxWidth, boxHeight), h) : 1;
    Result<vips::VImage> loaded = LoadPicture(path, h, shrink);
    if (!loaded) return loaded.error();
    try {
        vips::VImage image = loaded.value();
        // Worked out again on the decoded size, because the JPEG shrink can leave the decode
        // larger than the box.
        const double scale = FitScale(image.width(), image.height(), boxWidth, boxHeight);
        if (scale < 1.0) image = image.resize(scale);
        if (image.bands() == 4) image = image.flatten(vips::VImage::option()->set("background", 255.0));
        return PixelsOut(image);
    } catch (const vips::VError&) {
        vips_error_clear();
        return DecodeError();
    }
}

}  // namespace zamo
