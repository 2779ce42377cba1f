#pragma once
// A picture to look at: decoded through the loader's checks, shrunk to fit a
// box (never enlarged), transparency laid over white, as 8-bit RGB rows.

#include <cstdint>
#include <string>
#include <vector>

#include "engine/engine_error.h"

namespace zamo {

struct RgbPixels {
    int width = 0;
    int height = 0;
    std::vector<std::uint8_t> rgb;  // rows top first, 3 bytes a pixel, no padding
};

// Refuses what ReadPictureHeader refuses; a box under 1 pixel counts as 1.
Result<RgbPixels> LoadFittedPicture(const std::string& path, int boxWidth, int boxHeight);

}  // namespace zamo
