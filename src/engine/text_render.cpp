#include "text_render.h"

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

void UnrefLayout(PangoLayout* layout) { g_object_unref(layout); }
using Layout = std::unique_ptr<PangoLayout, Deleter<PangoLayout, UnrefLayout>>;

std::string OneLine(std::string text) {
    std::replace_if(text.begin(), text.end(), [](char c) { return c == '\r' || c == '\n'; }, ' ');
    return text;
}

}  // namespace

TextMask RenderTextLine(const std::string& text, const std::string& family, double pixelSize) {
    TextMask mask;
    const std::string line = OneLine(text);
    if (line.empty() || pixelSize <= 0) return mask;

    // Measure on a scratch surface first: the real one takes the text's size.
    Surface scratch(cairo_image_surface_create(CAIRO_FORMAT_A8, 1, 1));
    Cairo measure(cairo_create(scratch.get()));
    Layout layout(pango_cairo_create_layout(measure.get()));
    // Grey antialiasing and unhinted metrics: the same layout on every machine.
    cairo_font_options_t* options = cairo_font_options_create();
    cairo_font_options_set_antialias(options, CAIRO_ANTIALIAS_GRAY);
    cairo_font_options_set_hint_metrics(options, CAIRO_HINT_METRICS_OFF);
    cairo_font_options_set_hint_style(options, CAIRO_HINT_STYLE_NONE);
    pango_cairo_context_set_font_options(pango_layout_get_context(layout.get()), options);
    cairo_font_options_destroy(options);
    pango_layout_context_changed(layout.get());

    FontDescription font(pango_font_description_new());
    pango_font_description_set_family(font.get(), family.empty() ? "sans-serif" : family.c_str());
    pango_font_description_set_absolute_size(font.get(), pixelSize * PANGO_SCALE);
    pango_layout_set_font_description(layout.get(), font.get());
    pango_layout_set_text(layout.get(), line.c_str(), int(line.size()));

    PangoRectangle ink{}, logical{};
    pango_layout_get_pixel_extents(layout.get(), &ink, &logical);
    mask.width = std::max(1, logical.width);
    mask.height = std::max(1, logical.height);

    Surface surface(cairo_image_surface_create(CAIRO_FORMAT_A8, mask.width, mask.height));
    Cairo cr(cairo_create(surface.get()));
    pango_cairo_update_layout(cr.get(), layout.get());
    cairo_move_to(cr.get(), -logical.x, -logical.y);
    pango_cairo_show_layout(cr.get(), layout.get());
    cairo_surface_flush(surface.get());

    const unsigned char* data = cairo_image_surface_get_data(surface.get());
    const int stride = cairo_image_surface_get_stride(surface.get());
    mask.coverage.resize(std::size_t(mask.width) * mask.height);
    for (int y = 0; y < mask.height; ++y)
        std::copy_n(data + std::size_t(y) * stride, mask.width, mask.coverage.begin() + std::size_t(y) * mask.width);
    return mask;
}

bool LoadFontAliases(const std::string& configFile) {
    if (!std::filesystem::is_regular_file(configFile)) return false;
    FcConfig* config = FcConfigGetCurrent();
    return config && FcConfigParseAndLoad(config, reinterpret_cast<const FcChar8*>(configFile.c_str()), FcTrue);
}

}  // namespace zamo
