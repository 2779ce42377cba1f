#include "platform/pixels_image.h"

namespace zamo {

QImage ImageFromPixels(const RgbaPixels& pixels) {
    const qsizetype rowBytes = qsizetype(pixels.width) * 4;
    if (pixels.width <= 0 || pixels.height <= 0 || qsizetype(pixels.rgba.size()) < rowBytes * pixels.height) return {};
    // An opaque picture stays one without alpha, so what is saved or copied from it has none either.
    bool opaque = true;
    for (std::size_t a = 3; a < pixels.rgba.size() && opaque; a += 4) opaque = pixels.rgba[a] == 255;
    return QImage(pixels.rgba.data(), pixels.width, pixels.height, rowBytes,
                  opaque ? QImage::Format_RGBX8888 : QImage::Format_RGBA8888)
        .copy();
}

}  // namespace zamo
