#pragma once
// One line of watermark text, laid out and rendered by Pango into a coverage
// mask the size of the text's logical box (its advance width and line height).

#include <cstdint>
#include <string>
#include <vector>

namespace zamo {

struct TextMask {
    int width = 0;
    int height = 0;
    std::vector<std::uint8_t> coverage;  // width * height, top-down, 0 = no ink
};

// A part of the text's logical box, in pixels from its top-left corner.
struct TextWindow {
    int x = 0;
    int y = 0;
    int width = 0;
    int height = 0;
};

// The size of the text's logical box (0 x 0 for an empty text), without
// rendering it.
TextWindow MeasureTextLine(const std::string& text, const std::string& family, double pixelSize);

// Renders `text` in the font family `family` at `pixelSize` pixels. Line
// breaks are printed as spaces: the text is always one line. The text is
// plain text, never markup. Characters the family lacks (Chinese in a Latin
// face) come from an installed face that has them. An empty mask when the
// text is empty or its pixels cannot be had (a text wider than a surface can
// be): render the part that lands on a picture with RenderTextPart then.
TextMask RenderTextLine(const std::string& text, const std::string& family, double pixelSize);

// Only `window` of the text's logical box, as if the whole text had been
// rendered and then cut: the mask is window.width x window.height.
TextMask RenderTextPart(const std::string& text, const std::string& family, double pixelSize,
                        const TextWindow& window);

// Point sizes are given at 96 dots per inch: 9 pt = 12 px.
inline double PointsToPixels(double points) { return points * 96.0 / 72.0; }

// Adds the aliases of `configFile` (a fontconfig file) to the process's font
// configuration, so that Windows face names such as 宋体 find the installed
// face of the same style. Call before the first text is rendered.
bool LoadFontAliases(const std::string& configFile);

}  // namespace zamo
