#include "engine/save_picture.h"

#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <vector>

#include "engine/ascii_case.h"
#include "engine/atomic_file.h"
#include "engine/bmp_codec.h"

namespace zamo {
using vips::VImage;

namespace {

// 8-bit RGB without alpha or metadata, as every encoder expects it: grey
// pictures get three equal bands, alpha is flattened onto white. Exactly
// three bands, whatever came in: the bitmap writer reads three bytes a pixel.
VImage Opaque(const VImage& canvas) {
    VImage image = canvas;
    if (image.bands() == 2 || image.bands() == 4) image = image.flatten(VImage::option()->set("background", 255.0));
    if (image.bands() > 3) image = image.extract_band(0, VImage::option()->set("n", 3));
    if (image.format() != VIPS_FORMAT_UCHAR) image = image.cast(VIPS_FORMAT_UCHAR);
    if (image.bands() == 1) image = VImage::bandjoin({image, image, image});
    return image;
}

// Where an encoder's bytes go: the temporary file, every write checked. The
// encoder is never told of a failed write (its error paths are not made for
// it); the first failure is kept, later bytes are dropped, and the save
// fails with that failure's own reason once the encoder is done.
struct CheckedSink {
    int fd = -1;
    int error = 0;

    static gint64 OnWrite(VipsTargetCustom*, const void* data, gint64 length, CheckedSink* sink) {
        if (sink->error == 0 && length > 0) sink->error = WriteAll(sink->fd, data, std::size_t(length));
        return length;
    }
    // TIFF goes back to its header when the rest is written.
    static gint64 OnRead(VipsTargetCustom*, void* buffer, gint64 length, CheckedSink* sink) {
        const ssize_t n = ::read(sink->fd, buffer, std::size_t(length));
        return n < 0 ? -1 : n;
    }
    static gint64 OnSeek(VipsTargetCustom*, gint64 offset, int whence, CheckedSink* sink) {
        return lseek(sink->fd, off_t(offset), whence);
    }
};

vips::VTarget TargetFor(CheckedSink& sink) {
    VipsTargetCustom* target = vips_target_custom_new();
    g_signal_connect(target, "write", G_CALLBACK(CheckedSink::OnWrite), &sink);
    g_signal_connect(target, "read", G_CALLBACK(CheckedSink::OnRead), &sink);
    g_signal_connect(target, "seek", G_CALLBACK(CheckedSink::OnSeek), &sink);
    return vips::VTarget(VIPS_TARGET(target));
}

// `format` is one of "jpg", "png", "gif", "tiff".
std::optional<EngineError> Encode(const VImage& image, int fd, const std::string& format, int quality) {
    CheckedSink sink{fd};
    try {
        vips::VTarget target = TargetFor(sink);
        if (format == "jpg") {
            // libjpeg treats quality 0 as 1; the encoder only accepts 1..100.
            image.jpegsave_target(target, VImage::option()
                                              ->set("Q", std::clamp(quality, 1, 100))
                                              ->set("subsample_mode", VIPS_FOREIGN_SUBSAMPLE_ON)
                                              ->set("strip", true));
        } else if (format == "png") {
            image.pngsave_target(target, VImage::option()->set("strip", true));
        } else if (format == "gif") {
            image.gifsave_target(target, VImage::option()->set("strip", true));
        } else {
            image.tiffsave_target(target, VImage::option()
                                              ->set("compression", VIPS_FOREIGN_TIFF_COMPRESSION_NONE)
                                              ->set("strip", true));
        }
    } catch (const vips::VError&) {
        vips_error_clear();
        return sink.error != 0 ? SaveErrorFromErrno(sink.error) : SaveError("写入文件失败");
    }
    if (sink.error != 0) return SaveErrorFromErrno(sink.error);
    return std::nullopt;
}

}  // namespace

std::optional<EngineError> SaveWithEncoder(const VImage& canvas, const std::string& path,
                                           const std::string& format, int quality) {
    const std::string lower = ToLowerAscii(format);
    if (lower != "jpg" && lower != "png" && lower != "gif" && lower != "tiff")
        return SaveError("不支持的输出格式");
    const VImage image = Opaque(canvas);
    return WriteAtomically(path, [&](int fd) { return Encode(image, fd, lower, quality); });
}

std::optional<EngineError> SaveBMP(const VImage& canvas, const std::string& path) {
    std::vector<std::uint8_t> bytes;
    try {
        VImage image = Opaque(canvas);
        std::size_t size = 0;
        auto* pixels = static_cast<const std::uint8_t*>(image.write_to_memory(&size));
        const std::size_t rowBytes = std::size_t(image.width()) * 3;
        if (image.bands() == 3 && size == rowBytes * std::size_t(image.height()))
            bytes = EncodeBmp24(image.width(), image.height(), pixels, rowBytes);
        g_free(const_cast<std::uint8_t*>(pixels));
        if (bytes.empty()) return SaveError("写入文件失败");
    } catch (const vips::VError&) {
        vips_error_clear();
        return SaveError("写入文件失败");
    }
    return WriteBytesAtomically(path, bytes);
}

}  // namespace zamo
