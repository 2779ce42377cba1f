#include "platform/pixels_image.h"

namespace zamo {

QImage ImageFromPixels(const RgbaPixels& pixels) {
    const qsizetype rowBytes = qsizetype(pixels.width) * 4;
    if (pixels.width <= 0 || pixels.height <= 0 || qsizetype(pixels.rgba.size()) < rowBytes * pixels.height) return {};
    return QImage(pixels.rgba.data(), pixels.width, pixels.height, rowBytes, QImage::Format_RGBA8888).copy();
}

}  // namespace zamo
