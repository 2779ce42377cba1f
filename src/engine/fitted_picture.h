#pragma once
// A picture to look at: decoded through the loader's checks, shrunk to fit a
// box (never enlarged), transparency laid over white, as opaque RGBA rows.

#include <string>

#include "engine/engine_error.h"
#include "engine/rgba_pixels.h"

namespace zamo {

// Refuses what ReadPictureHeader refuses; a box under 1 pixel counts as 1.
Result<RgbaPixels> LoadFittedPicture(const std::string& path, int boxWidth, int boxHeight);

}  // namespace zamo
