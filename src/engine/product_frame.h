#pragma once
// Frames the product of a picture on a plain canvas: cut to the product,
// scaled so its longer side fills the chosen share of the canvas, centred or
// standing on the bottom margin, the backdrop replaced by one colour with
// the product's edge blended through a soft mask.

#include <cstdint>
#include <string>
#include <vector>

#include <vips/vips8>

#include "engine/engine_error.h"
#include "engine/frame_settings.h"

namespace zamo {

struct BoxF {
    double x = 0, y = 0, width = 0, height = 0;
};

// Where the source lands on the canvas: canvas = source * scale + offset.
struct FramePlacement {
    double scale = 1;
    double offsetX = 0;
    double offsetY = 0;
};

// The placement that puts `product` (in source pixels) at `fillPercent` of a
// canvas of `canvasWidth` x `canvasHeight`: scaled until it fills that share
// of the canvas' width or height, whichever it reaches first, centred
// across, and centred or standing on the bottom margin down.
FramePlacement PlaceProduct(const BoxF& product, int canvasWidth, int canvasHeight, int fillPercent, int anchor);

// `picture` as 3-band 8-bit sRGB, set on `backgroundColor` (red in the low
// byte) where it is transparent.
vips::VImage ThreeBandRgb(const vips::VImage& picture, std::uint32_t backgroundColor);

// The product found in a picture, before it is framed.
struct FoundProduct {
    vips::VImage picture;  // 3-band 8-bit sRGB
    vips::VImage mask;     // ProductMask of the picture
    int factor = 1;        // picture pixels a mask pixel covers along each side
    BoxF box;              // in picture pixels
    unsigned touched = 0;  // PictureSide bits: edges the product is cut by
};

// The product of `picture` (8-bit sRGB, any bands), or the error that none
// was found: the backdrop takes the whole picture or none of it, or the
// product runs into all four edges.
Result<FoundProduct> FindProduct(const vips::VImage& picture, const FrameSettings& settings);

struct FramedPicture {
    vips::VImage canvas;  // 3-band 8-bit sRGB, held in memory
    vips::VImage alpha;   // how much of each canvas pixel is product, 8-bit; 0 is pure background
    FramePlacement placement;
    std::vector<EngineError> warnings;  // product cut off by the picture's edges
};

// The found product on a canvas of `canvasWidth` x `canvasHeight`.
Result<FramedPicture> FrameFound(const FoundProduct& found, const FrameSettings& settings, int canvasWidth,
                                 int canvasHeight);

// FindProduct and FrameFound.
Result<FramedPicture> FrameProduct(const vips::VImage& picture, const FrameSettings& settings, int canvasWidth,
                                   int canvasHeight);

}  // namespace zamo
