#pragma once
// The one way from the engine's pixel buffers to a picture the window shows.

#include <QImage>

#include "engine/rgba_pixels.h"

namespace zamo {

// A copy of `pixels` as a QImage that owns its memory, without an alpha
// channel when every pixel is opaque; a null image for an empty buffer or one
// shorter than its size says.
QImage ImageFromPixels(const RgbaPixels& pixels);

}  // namespace zamo
