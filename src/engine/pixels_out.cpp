/*
 * Turns any library image into a plain 8-bit RGBA buffer. It casts to bytes, spreads grey to
 * colour and adds alpha when missing, then copies the pixels out of the library's memory.
 */
#include "engine/pixels_out.h"

#include "engine/picture_loader.h"

namespace zamo {

Result<RgbaPixels> PixelsOut(const vips::VImage& image) {
    try {
        vips::VImage rgba = image.format() == VIPS_FORMAT_UCHAR ? image : image.cast(VIPS_FORMAT_UCHAR);
        // Grey (and grey with alpha) spread to three colour bands.
        if (rgba.bands() == 1 || rgba.bands() == 2) {
            const vips::VImage grey = rgba[0];
            const vips::VImage colour = vips::VImage::bandjoin({grey, grey, grey});
            rgba = rgba.bands() == 2 ? colour.bandjoin(rgba[1]) : colour;
        }
        if (rgba.bands() == 3) rgba = rgba.bandjoin_const({255});
        // Only four bands pass here; five or more end as a decode error.
        if (rgba.bands() != 4) return DecodeError();
        RgbaPixels pixels;
        pixels.width = rgba.width();
        pixels.height = rgba.height();
        std::size_t size = 0;
        auto* bytes = static_cast<std::uint8_t*>(rgba.write_to_memory(&size));
        pixels.rgba.assign(bytes, bytes + size);
        g_free(bytes);
        // A 10 x 10 picture must give exactly 400 bytes, four per pixel.
        if (size != std::size_t(pixels.width) * std::size_t(pixels.height) * 4u) return DecodeError();
        return pixels;
    } catch (const vips::VError&) {
        vips_error_clear();
        return DecodeError();
    }
}

}  // namespace zamo
