#pragma once
// How a job frames the product of each picture on a plain background: the
// marketplace main picture, product cut out of its backdrop, scaled to a
// share of the canvas and set on one colour.

#include <cstdint>

namespace zamo {

enum ProductAnchor : int {
    kAnchorCentre = 0,
    kAnchorBottom = 1,  // standing on the bottom margin
};

struct FrameSettings {
    bool frameProduct = false;
    int fillPercent = 85;                      // the product's longer side, in percent of the canvas
    std::uint32_t backgroundColor = 0xFFFFFF;  // red in the low byte
    // Largest difference (in 8-bit levels per channel) between a pixel and the
    // backdrop colour it is reached from that still makes it backdrop.
    int backgroundTolerance = 24;
    bool keepShadow = false;
    int productAnchor = kAnchorCentre;
    // The live preview's own: outline what was taken for the product. Not a
    // job key; a run never sets it.
    bool outlineMask = false;

    bool operator==(const FrameSettings&) const = default;
};

}  // namespace zamo
