#include "engine/fitted_picture.h"

#include <algorithm>

#include "engine/picture_loader.h"

namespace zamo {

namespace {

double FitScale(int width, int height, int boxWidth, int boxHeight) {
    return std::min({1.0, double(std::max(boxWidth, 1)) / width, double(std::max(boxHeight, 1)) / height});
}

}  // namespace

Result<RgbPixels> LoadFittedPicture(const std::string& path, int boxWidth, int boxHeight) {
    const Result<PictureHeader> header = ReadPictureHeader(path);
    if (!header) return header.error();
    const PictureHeader& h = header.value();
    const int shrink = h.isJpeg ? JpegShrinkFor(1.0 / FitScale(h.width, h.height, boxWidth, boxHeight)) : 1;
    Result<vips::VImage> loaded = LoadPicture(path, h, shrink);
    if (!loaded) return loaded.error();
    try {
        vips::VImage image = loaded.value();
        const double scale = FitScale(image.width(), image.height(), boxWidth, boxHeight);
        if (scale < 1.0) image = image.resize(scale);
        if (image.bands() == 4) image = image.flatten(vips::VImage::option()->set("background", 255.0));
        if (image.format() != VIPS_FORMAT_UCHAR) image = image.cast(VIPS_FORMAT_UCHAR);
        RgbPixels pixels;
        std::size_t size = 0;
        auto* bytes = static_cast<std::uint8_t*>(image.write_to_memory(&size));
        pixels.width = image.width();
        pixels.height = image.height();
        pixels.rgb.assign(bytes, bytes + size);
        g_free(bytes);
        if (image.bands() != 3 || size != std::size_t(pixels.width) * std::size_t(pixels.height) * 3u)
            return DecodeError();
        return pixels;
    } catch (const vips::VError&) {
        vips_error_clear();
        return DecodeError();
    }
}

}  // namespace zamo
