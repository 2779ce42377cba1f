#include "save_picture.h"

#include <algorithm>
#include <cerrno>
#include <vector>

#include "ascii_case.h"
#include "atomic_file.h"
#include "bmp_codec.h"

namespace zamo {
using vips::VImage;

namespace {

// 8-bit RGB without alpha or metadata, as every encoder expects it.
VImage Opaque(const VImage& canvas) {
    VImage image = canvas;
    if (image.bands() == 4) image = image.flatten(VImage::option()->set("background", 255.0));
    if (image.format() != VIPS_FORMAT_UCHAR) image = image.cast(VIPS_FORMAT_UCHAR);
    return image;
}

// `format` is one of "jpg", "png", "gif", "tiff".
std::optional<EngineError> Encode(const VImage& image, const std::string& temp, const std::string& format,
                                  int quality) {
    try {
        if (format == "jpg") {
            // libjpeg treats quality 0 as 1; the encoder only accepts 1..100.
            image.jpegsave(temp.c_str(), VImage::option()
                                             ->set("Q", std::clamp(quality, 1, 100))
                                             ->set("subsample_mode", VIPS_FOREIGN_SUBSAMPLE_ON)
                                             ->set("strip", true));
        } else if (format == "png") {
            image.pngsave(temp.c_str(), VImage::option()->set("strip", true));
        } else if (format == "gif") {
            image.gifsave(temp.c_str(), VImage::option()->set("strip", true));
        } else {
            image.tiffsave(temp.c_str(), VImage::option()
                                             ->set("compression", VIPS_FOREIGN_TIFF_COMPRESSION_NONE)
                                             ->set("strip", true));
        }
    } catch (const vips::VError&) {
        vips_error_clear();
        return SaveErrorFromErrno(errno);
    }
    return std::nullopt;
}

}  // namespace

std::optional<EngineError> SaveWithEncoder(const VImage& canvas, const std::string& path,
                                           const std::string& format, int quality) {
    const std::string lower = ToLowerAscii(format);
    if (lower != "jpg" && lower != "png" && lower != "gif" && lower != "tiff")
        return SaveError("不支持的输出格式");
    const VImage image = Opaque(canvas);
    return WriteAtomically(path, [&](const std::string& temp) { return Encode(image, temp, lower, quality); });
}

std::optional<EngineError> SaveBMP(const VImage& canvas, const std::string& path) {
    std::vector<std::uint8_t> bytes;
    try {
        VImage image = Opaque(canvas);
        std::size_t size = 0;
        auto* pixels = static_cast<const std::uint8_t*>(image.write_to_memory(&size));
        bytes = EncodeBmp24(image.width(), image.height(), pixels, std::size_t(image.width()) * 3);
        g_free(const_cast<std::uint8_t*>(pixels));
    } catch (const vips::VError&) {
        vips_error_clear();
        return SaveError("写入文件失败");
    }
    return WriteBytesAtomically(path, bytes);
}

}  // namespace zamo
