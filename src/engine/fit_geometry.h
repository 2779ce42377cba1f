#pragma once
// Where a source picture lands on the working canvas: the canvas size from the
// size preset, the part of the source kept by cropping, and the rectangle it is
// drawn into. Plain arithmetic, no pixels, so every rule can be tested alone.

#include <cmath>
#include <optional>

#include "engine/job_settings.h"

namespace zamo {

// Pixel coordinates are whole numbers; halves go to the even neighbour.
inline int RoundHalfEven(double v) { return static_cast<int>(std::nearbyint(v)); }

struct SizeF {
    double width = 0;
    double height = 0;
};

struct RectI {
    int x = 0;
    int y = 0;
    int width = 0;
    int height = 0;
    bool operator==(const RectI&) const = default;
};

struct FitPlan {
    int canvasWidth = 0;
    int canvasHeight = 0;
    RectI source;       // part of the (upright) source that is drawn
    RectI destination;  // where it is drawn on the canvas; may reach outside it
};

// The size a shop preset fixes (modes 1 to 4); nothing for a mode whose size
// comes from the boxes, the border or the source.
std::optional<SizeF> PresetSize(int sizeMode);

// Target size by size mode. `given` is what the width and height boxes hold
// (used by modes 0, 7 and, without a border, 5);
// `border` is the border picture's size when one is chosen (mode 5).
SizeF TargetSize(int sizeMode, SizeF given, int srcWidth, int srcHeight,
                 std::optional<SizeF> border);

// Whether the mode crops to the target aspect (never for modes 0 and 6).
bool ModeMayCrop(int sizeMode);

// The whole placement. Coordinates are rounded to integers halves to even,
// as the drawing call takes integer rectangles.
FitPlan PlanFit(const JobSettings& job, SizeF given, int srcWidth, int srcHeight,
                std::optional<SizeF> border);

}  // namespace zamo
