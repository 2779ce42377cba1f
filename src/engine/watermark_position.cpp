/*
 * Turns a position-list index into the top-left corner where a watermark is drawn, from the canvas
 * size, the mark size and, for a custom place, a fractional point and an anchor.
 */
#include "engine/watermark_position.h"

#include "engine/job_settings.h"

namespace zamo {

PointD WatermarkOrigin(int position, SizeF canvas, SizeF mark, PointD custom, Anchor anchor) {
    const double m = kWatermarkMargin;
    switch (position) {
        // The margin is taken from the far edges as well: a 100x40 mark on an 800x600 canvas
        // starts at (695, 555).
        case kBottomRight: return {canvas.width - mark.width - m, canvas.height - mark.height - m};
        case kBottomLeft: return {m, canvas.height - mark.height - m};
        case kTopLeft: return {m, m};
        case kTopRight: return {canvas.width - mark.width - m, m};
        case kCentre: return {(canvas.width - mark.width) / 2, (canvas.height - mark.height) / 2};
        default: {
            // Example: custom (0.5, 0.25) on 800x600 gives the point (400, 150); a 100x40 mark
            // anchored at its centre then starts at (350, 130).
            const PointD at{custom.x * canvas.width, custom.y * canvas.height};
            if (anchor == Anchor::TopLeft) return at;
            return {at.x - mark.width / 2, at.y - mark.height / 2};
        }
    }
}

}  // namespace zamo
