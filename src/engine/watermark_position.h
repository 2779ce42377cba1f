#pragma once
// Where a watermark goes on the canvas, by the position lists' index.

#include "engine/fit_geometry.h"

namespace zamo {

struct PointD {
    double x = 0;
    double y = 0;
};

// In the custom position the picture watermark is anchored at its centre and
// the text at its top-left corner.
enum class Anchor { Centre, TopLeft };

inline constexpr double kWatermarkMargin = 5;

// Top-left corner of a watermark of `mark` size on a canvas of `canvas` size.
// Positions 0-4 are the corners and the centre with a 5-pixel margin; any
// other index places the anchor at `custom`, given as fractions of the canvas.
PointD WatermarkOrigin(int position, SizeF canvas, SizeF mark, PointD custom, Anchor anchor);

}  // namespace zamo
