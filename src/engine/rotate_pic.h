#pragma once
// Turning and mirroring the fitted picture, before blur, border and watermarks.

#include <vips/vips8>

namespace zamo {

enum RotationMode : int {
    kNoRotation = 0,
    kRotationSeparator = 1,  // the menu's separator: no rotation either
    kTurnClockwise = 2,      // new (X, Y) = old (Y, h - 1 - X), size h x w
    kTurnCounterClockwise = 3,  // new (X, Y) = old (w - 1 - Y, X), size h x w
    kHalfTurn = 4,           // new (X, Y) = old (w - 1 - X, h - 1 - Y)
    kMirrorTopBottom = 5,    // new (X, Y) = old (X, h - 1 - Y)
    kMirrorLeftRight = 6,    // new (X, Y) = old (w - 1 - X, Y)
};

// The canvas turned or mirrored by `mode`; modes 0, 1 and unknown ones leave it as it is.
vips::VImage RotatePic(const vips::VImage& canvas, int mode);

}  // namespace zamo
