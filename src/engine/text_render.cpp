/*
 * Lays out one line of text with Pango on a 1 x 1 scratch surface to learn its logical box. It
 * then draws the whole box, or a window of it, into an 8-bit alpha surface and copies that out row
 * by row as a coverage mask. Each public call turns line breaks into spaces and returns an empty
 * result for empty text or a non-positive size. Each call builds a fresh layout, so nothing is
 * cached between calls. Cairo and Pango objects are held in unique_ptrs with the libraries' own
 * free functions, so every early return releases them.
 */
#include "engine/text_render.h"

#include <fontconfig/fontconfig.h>
#include <pango/pangocairo.h>

#include <algorithm>
#include <filesystem>
#include <memory>

namespace zamo {
namespace {

template <class T, void (*Free)(T*)>
struct Deleter {
    void operator()(T* p) const { Free(p); }
};
using Surface = std::unique_ptr<cairo_surface_t, Deleter<cairo_surface_t, cairo_surface_destroy>>;
using Cairo = std::unique_ptr<cairo_t, Deleter<cairo_t, cairo_destroy>>;
using FontDescription = std::unique_ptr<PangoFontDescription, Deleter<PangoFontDescription, pango_font_description_free>>;

// g_object_unref takes a gpointer, not a PangoLayout*, so it needs this wrapper to fit the
// Deleter's function-pointer parameter.
void UnrefLayout(PangoLayout* layout) { g_object_unref(layout); }
using Layout = std::unique_ptr<PangoLayout, Deleter<PangoLayout, UnrefLayout>>;

std::string OneLine(std::string text) {
    // Each CR and LF becomes its own space, so "a\r\nb" becomes "a  b" with two spaces.
    std::replace_if(text.begin(), text.end(), [](char c) { return c == '\r' || c == '\n'; }, ' ');
    return text;
}

// A one-line layout of `text`, measured on a scratch surface; the surface the
// text is drawn on takes the measured size.
struct MeasuredLine {
    // Member order matters: members are destroyed in reverse order, so the layout goes before the
    // context it was made on, and the context before its surface.
    Surface scratch;
    Cairo measure;
    Layout layout;
    // Pixel extents of the logical box. x and y can be non-zero, and Render shifts by them.
    PangoRectangle logical{};
};

MeasuredLine Measure(const std::string& text, const std::string& family, double pixelSize) {
    MeasuredLine m;
    m.scratch.reset(cairo_image_surface_create(CAIRO_FORMAT_A8, 1, 1));
    m.measure.reset(cairo_create(m.scratch.get()));
    m.layout.reset(pango_cairo_create_layout(m.measure.get()));
    // Grey antialiasing and unhinted metrics: the same layout on every machine.
    cairo_font_options_t* options = cairo_font_options_create();
    cairo_font_options_set_antialias(options, CAIRO_ANTIALIAS_GRAY);
    cairo_font_options_set_hint_metrics(options, CAIRO_HINT_METRICS_OFF);
    cairo_font_options_set_hint_style(options, CAIRO_HINT_STYLE_NONE);
    pango_cairo_context_set_font_options(pango_layout_get_context(m.layout.get()), options);
    cairo_font_options_destroy(options);
    // Tells the layout that its context changed, so the new font options are used when it is laid
    // out.
    pango_layout_context_changed(m.layout.get());

    FontDescription font(pango_font_description_new());
    pango_font_description_set_family(font.get(), family.empty() ? "sans-serif" : family.c_str());
    // Absolute size is given in Pango units, so 12 px becomes 12 × PANGO_SCALE.
    pango_font_description_set_absolute_size(font.get(), pixelSize * PANGO_SCALE);
    pango_layout_set_font_description(m.layout.get(), font.get());
    pango_layout_set_text(m.layout.get(), text.c_str(), int(text.size()));

    PangoRectangle ink{};
    // Only the logical box is used; the ink box is requested and then ignored.
    pango_layout_get_pixel_extents(m.layout.get(), &ink, &m.logical);
    // Kept at least 1 x 1, so the full-box window passed to Render is never rejected as empty.
    m.logical.width = std::max(1, m.logical.width);
    m.logical.height = std::max(1, m.logical.height);
    return m;
}

// Draws `window` of the measured line; an empty mask when the surface cannot be made.
TextMask Render(MeasuredLine& m, const TextWindow& window) {
    TextMask mask;
    if (window.width <= 0 || window.height <= 0) return mask;
    Surface surface(cairo_image_surface_create(CAIRO_FORMAT_A8, window.width, window.height));
    // Too large for a surface (over 32767 pixels a side) or no memory: no pixels to copy.
    if (cairo_surface_status(surface.get()) != CAIRO_STATUS_SUCCESS) return mask;
    Cairo cr(cairo_create(surface.get()));
    // Moves the layout, which was made on the scratch context, onto the drawing context before
    // showing it.
    pango_cairo_update_layout(cr.get(), m.layout.get());
    // Shifts the drawing so that the window's top-left corner lands at the surface origin. With
    // window.x = 100, column 100 of the box becomes column 0 of the mask.
    cairo_move_to(cr.get(), -m.logical.x - window.x, -m.logical.y - window.y);
    pango_cairo_show_layout(cr.get(), m.layout.get());
    cairo_surface_flush(surface.get());

    const unsigned char* data = cairo_image_surface_get_data(surface.get());
    if (data == nullptr) return mask;
    // Cairo pads rows, so an A8 surface 5 pixels wide has a stride of 8. The rows are therefore
    // copied one at a time, dropping the padding.
    const int stride = cairo_image_surface_get_stride(surface.get());
    mask.width = window.width;
    mask.height = window.height;
    mask.coverage.resize(std::size_t(mask.width) * mask.height);
    for (int y = 0; y < mask.height; ++y)
        std::copy_n(data + std::size_t(y) * stride, mask.width, mask.coverage.begin() + std::size_t(y) * mask.width);
    return mask;
}

}  // namespace

TextWindow MeasureTextLine(const std::string& text, const std::string& family, double pixelSize) {
    const std::string line = OneLine(text);
    // Returns 0 x 0 for empty text or a non-positive size. Any other input gives at least 1 x 1.
    if (line.empty() || pixelSize <= 0) return {};
    const MeasuredLine m = Measure(line, family, pixelSize);
    return {0, 0, m.logical.width, m.logical.height};
}

TextMask RenderTextLine(const std::string& text, const std::string& family, double pixelSize) {
    const std::string line = OneLine(text);
    if (line.empty() || pixelSize <= 0) return {};
    MeasuredLine m = Measure(line, family, pixelSize);
    return Render(m, {0, 0, m.logical.width, m.logical.height});
}

TextMask RenderTextPart(const std::string& text, const std::string& family, double pixelSize,
                        const TextWindow& window) {
    const std::string line = OneLine(text);
    if (line.empty() || pixelSize <= 0) return {};
    MeasuredLine m = Measure(line, family, pixelSize);
    // Parts of the window outside the logical box stay 0, because a new cairo surface starts
    // cleared.
    return Render(m, window);
}

bool LoadFontAliases(const std::string& configFile) {
    if (!std::filesystem::is_regular_file(configFile)) return false;
    FcConfig* config = FcConfigGetCurrent();
    // FcTrue makes fontconfig report problems in the file. The result is false when the path is
    // not a regular file, when there is no current configuration, or when parsing fails.
    return config && FcConfigParseAndLoad(config, reinterpret_cast<const FcChar8*>(configFile.c_str()), FcTrue);
}

}  // namespace zamo
