#pragma once
// What a marketplace asks of a main picture's pixels: an exactly white
// backdrop, and a product that fills a share of the picture. The picture is
// decoded once: at its full size for the edge (a shrunk picture averages it
// away), at about the mask's working size for the fill alone.

#include <optional>
#include <string>

#include "engine/engine_error.h"
#include "engine/frame_settings.h"

namespace zamo {

struct BackdropMeasures {
    // Percent of the picture's outermost rows and columns that are exactly
    // 255,255,255 (and fully opaque, when the picture has alpha).
    std::optional<double> whiteBorderPercent;
    // How much of the picture the product fills, in percent: its box's width
    // share or height share, whichever is larger. That is the measure framing
    // places a product by (FrameSettings::fillPercent), so a picture framed
    // at 88 measures 88. Or why no product was found.
    std::optional<Result<double>> fillPercent;
};

// Decodes the picture at `path` and takes the measures asked for; the
// product is the one FindProduct finds with `settings`. An error when the
// picture cannot be decoded.
Result<BackdropMeasures> MeasureBackdrop(const std::string& path, bool whiteBorder, bool fill,
                                         const FrameSettings& settings);

}  // namespace zamo
