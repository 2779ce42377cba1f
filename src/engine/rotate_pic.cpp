/*
 * Maps each rotation mode to one libvips turn or flip of the whole canvas; modes 0 and 1, and any
 * number outside the enum, return the canvas unchanged.
 */
#include "engine/rotate_pic.h"

namespace zamo {

vips::VImage RotatePic(const vips::VImage& canvas, int mode) {
    switch (mode) {
        case kTurnClockwise: return canvas.rot(VIPS_ANGLE_D90);
        case kTurnCounterClockwise: return canvas.rot(VIPS_ANGLE_D270);
        case kHalfTurn: return canvas.rot(VIPS_ANGLE_D180);
        case kMirrorTopBottom: return canvas.flip(VIPS_DIRECTION_VERTICAL);
        case kMirrorLeftRight: return canvas.flip(VIPS_DIRECTION_HORIZONTAL);
        default: return canvas;
    }
}

}  // namespace zamo
