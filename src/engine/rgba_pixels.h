#pragma once
// A picture as a plain buffer, for everything outside the engine.

#include <cstdint>
#include <vector>

namespace zamo {

struct RgbaPixels {
    int width = 0;
    int height = 0;
    std::vector<std::uint8_t> rgba;  // rows top first, 4 bytes a pixel (R, G, B, A), no padding
};

}  // namespace zamo
