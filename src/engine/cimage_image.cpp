/*
 * Converts pictures between the image library and the Cimage bitmap. CimageFromImage first reduces
 * any picture to 3-band 8-bit with ToRgb8, then copies its pixels out into a 32-bit bitmap with
 * the byte order reversed. ImageFromCimage does the reverse into a malloc'd buffer that the
 * returned image takes over. LoadPictureFormFile chains the header read, the engine's loader and
 * CimageFromImage.
 */
#include "engine/cimage_image.h"

#include <cstdint>
#include <cstdlib>
#include <memory>
#include <new>

#include "engine/picture_loader.h"

namespace zamo {
using vips::VImage;

namespace {

// 3-band 8-bit: grey made RGB, alpha flattened onto white, other formats cast.
VImage ToRgb8(VImage image) {
    // Two or four bands means grey or RGB with alpha, which is flattened onto white before the
    // cast so no alpha reaches the later steps.
    if (image.bands() == 2 || image.bands() == 4)
        image = image.flatten(VImage::option()->set("background", 255.0));
    if (image.format() != VIPS_FORMAT_UCHAR) image = image.cast(VIPS_FORMAT_UCHAR);
    if (image.bands() == 1) image = VImage::bandjoin({image, image, image});  // static: joins only these
    // A picture still wider than three bands keeps only its first three.
    if (image.bands() > 3) image = image.extract_band(0, VImage::option()->set("n", 3));
    return image;
}

}  // namespace

Cimage CimageFromImage(const VImage& rgb) {
    Cimage picture;
    try {
        const VImage image = ToRgb8(rgb);
        if (image.bands() != 3) return picture;
        const int width = image.width();
        const int height = image.height();
        if (!picture.Create(width, height, 32)) return picture;

        std::size_t size = 0;
        // Writing to memory computes the whole picture, so a lazy decode error throws here. The
        // buffer is freed with g_free on every exit, including that throw.
        const std::unique_ptr<std::uint8_t, decltype(&g_free)> pixels(
            static_cast<std::uint8_t*>(image.write_to_memory(&size)), &g_free);
        // For 100 x 50 pixels exactly 15000 bytes are expected; any other length leaves an empty
        // Cimage.
        if (size != std::size_t(width) * std::size_t(height) * 3) {
            picture.Destroy();
            return picture;
        }
        for (int y = 0; y < height; ++y) {
            const std::uint8_t* s = pixels.get() + std::size_t(y) * std::size_t(width) * 3;
            std::uint8_t* d = picture.RowFromTop(y);
            for (int x = 0; x < width; ++x, s += 3, d += 4) {
                // The destination takes the bytes in reverse order: source red goes to the third
                // byte and blue to the first.
                d[0] = s[2];
                d[1] = s[1];
                d[2] = s[0];
                // d[3] stays 0 from Create.
            }
        }
    } catch (const vips::VError&) {
        // Clears the library's error buffer so this message does not attach to later errors.
        vips_error_clear();
        picture.Destroy();
    }
    return picture;
}

VImage ImageFromCimage(const Cimage& picture) {
    if (picture.IsEmpty()) return VImage();
    const int width = picture.Width();
    const int height = picture.Height();
    const std::size_t size = std::size_t(width) * std::size_t(height) * 3;
    // The image takes this buffer over and free()s it.
    auto* rgb = static_cast<std::uint8_t*>(std::malloc(size));
    if (!rgb) throw std::bad_alloc();
    // Any bit count other than 32 is read as one byte per pixel.
    const int step = picture.BitCount() == 32 ? 4 : 1;
    for (int y = 0; y < height; ++y) {
        const std::uint8_t* s = picture.RowFromTop(y);
        std::uint8_t* d = rgb + std::size_t(y) * std::size_t(width) * 3;
        for (int x = 0; x < width; ++x, s += step, d += 3) {
            if (step == 4) {
                d[0] = s[2];
                d[1] = s[1];
                d[2] = s[0];
            } else {
                d[0] = d[1] = d[2] = s[0];  // the grey table maps i to (i, i, i)
            }
        }
    }
    // A 3-band 8-bit memory image is sRGB from the start.
    return VImage::new_from_memory_steal(rgb, size, width, height, 3, VIPS_FORMAT_UCHAR);
}

bool LoadPictureFormFile(Cimage& picture, const std::string& path) {
    const Result<PictureHeader> header = ReadPictureHeader(path);
    if (!header) return false;
    const Result<VImage> image = LoadPicture(path, header.value());
    if (!image) return false;
    Cimage loaded = CimageFromImage(image.value());
    if (loaded.IsEmpty()) return false;
    // The target is assigned only after every step succeeded, so a failure leaves it unchanged.
    picture = std::move(loaded);
    return true;
}

}  // namespace zamo
