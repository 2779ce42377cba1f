/*
 * Turns a finished canvas into encoded bytes, either in a file or in memory. Every path first
 * passes the canvas through Opaque, so the encoders always receive three 8-bit bands. Library
 * encoders write through a custom libvips target whose write, read and seek signals go to a sink.
 * CheckedSink wraps the temporary descriptor handed out by WriteAtomically, and MemorySink grows a
 * byte vector. BMP never reaches a library encoder: EncodeBmp24 builds its bytes in memory, and
 * WriteBytesAtomically writes them. Format names are lower-cased once and checked against the
 * encoder list before any pixels are computed.
 */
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
    // flatten drops the alpha band, so 4 bands become 3 and 2 bands become 1. Grey with alpha goes
    // 2 → 1 here and reaches 3 only at the bandjoin below.
    if (image.bands() == 2 || image.bands() == 4) image = image.flatten(VImage::option()->set("background", 255.0));
    // Only inputs with more than three bands and no alpha to flatten, such as 5 bands, get here;
    // the first three are kept.
    if (image.bands() > 3) image = image.extract_band(0, VImage::option()->set("n", 3));
    if (image.format() != VIPS_FORMAT_UCHAR) image = image.cast(VIPS_FORMAT_UCHAR);
    // This runs after the cast, so the three joined copies are already 8-bit.
    if (image.bands() == 1) image = VImage::bandjoin({image, image, image});
    return image;
}

// Where an encoder's bytes go: the temporary file, every write checked. The
// encoder is never told of a failed write (its error paths are not made for
// it); the first failure is kept, later bytes are dropped, and the save
// fails with that failure's own reason once the encoder is done.
struct CheckedSink {
    // Holds WriteAll's result for the first failed write; 0 means every write so far succeeded.
    int fd = -1;
    int error = 0;

    static gint64 OnWrite(VipsTargetCustom*, const void* data, gint64 length, CheckedSink* sink) {
        if (sink->error == 0 && length > 0) sink->error = WriteAll(sink->fd, data, std::size_t(length));
        return length;
    }
    // TIFF goes back to its header when the rest is written.
    static gint64 OnRead(VipsTargetCustom*, void* buffer, gint64 length, CheckedSink* sink) {
        // Returns -1 on a failed read, and otherwise the byte count, which is 0 at the end of the
        // file.
        const ssize_t n = ::read(sink->fd, buffer, std::size_t(length));
        return n < 0 ? -1 : n;
    }
    static gint64 OnSeek(VipsTargetCustom*, gint64 offset, int whence, CheckedSink* sink) {
        // Passes lseek's result straight through, including -1 on failure.
        return lseek(sink->fd, off_t(offset), whence);
    }
};

// An encoding held in memory, for outputs measured before they are written.
struct MemorySink {
    std::vector<std::uint8_t> bytes;
    // A cursor rather than the end of the data, so a write after a seek back overwrites earlier
    // bytes in place.
    std::size_t position = 0;

    static gint64 OnWrite(VipsTargetCustom*, const void* data, gint64 length, MemorySink* sink) {
        const std::size_t n = std::size_t(std::max<gint64>(length, 0));
        // Grows only when the write runs past the end. With 100 bytes held, a seek to 0 and an
        // 8-byte write leave the size at 100. Past a seek beyond the end, resize fills the gap
        // with zeros.
        if (sink->position + n > sink->bytes.size()) sink->bytes.resize(sink->position + n);
        std::copy_n(static_cast<const std::uint8_t*>(data), n, sink->bytes.begin() + std::ptrdiff_t(sink->position));
        sink->position += n;
        return length;
    }
    static gint64 OnRead(VipsTargetCustom*, void* buffer, gint64 length, MemorySink* sink) {
        // Reads stop at the bytes held: at position 95 of 100, a request for 16 returns 5.
        const std::size_t n = std::min(std::size_t(std::max<gint64>(length, 0)), sink->bytes.size() - sink->position);
        std::copy_n(sink->bytes.begin() + std::ptrdiff_t(sink->position), n, static_cast<std::uint8_t*>(buffer));
        sink->position += n;
        return gint64(n);
    }
    static gint64 OnSeek(VipsTargetCustom*, gint64 offset, int whence, MemorySink* sink) {
        // SEEK_SET, and any other whence, counts from 0.
        const gint64 base = whence == SEEK_CUR ? gint64(sink->position)
                            : whence == SEEK_END ? gint64(sink->bytes.size())
                                                 : 0;
        // A negative target is refused and the position is left as it was.
        if (base + offset < 0) return -1;
        sink->position = std::size_t(base + offset);
        return gint64(sink->position);
    }
};

template <class Sink>
vips::VTarget TargetFor(Sink& sink) {
    VipsTargetCustom* target = vips_target_custom_new();
    g_signal_connect(target, "write", G_CALLBACK(Sink::OnWrite), &sink);
    g_signal_connect(target, "read", G_CALLBACK(Sink::OnRead), &sink);
    g_signal_connect(target, "seek", G_CALLBACK(Sink::OnSeek), &sink);
    return vips::VTarget(VIPS_TARGET(target));
}

// `format` is one of the lower-case encoder formats. Throws the image
// library's error.
void EncodeTo(const VImage& image, const vips::VTarget& target, const std::string& format, int quality,
              bool smallest, bool fullChroma) {
    // libjpeg treats quality 0 as 1; the encoders only accept 1..100.
    const int q = std::clamp(quality, 1, 100);
    // Quality is used only by JPG, WEBP and AVIF. PNG, GIF and TIFF ignore it.
    if (format == "jpg") {
        image.jpegsave_target(target, VImage::option()
                                          ->set("Q", q)
                                          ->set("subsample_mode", fullChroma ? VIPS_FOREIGN_SUBSAMPLE_OFF
                                                                             : VIPS_FOREIGN_SUBSAMPLE_ON)
                                          ->set("strip", true));
    } else if (format == "png") {
        auto* options = VImage::option()->set("strip", true);
        // Without `smallest`, PNG keeps the library's default compression.
        if (smallest) options->set("compression", 9);
        image.pngsave_target(target, options);
    } else if (format == "gif") {
        image.gifsave_target(target, VImage::option()->set("strip", true));
    } else if (format == "webp") {
        image.webpsave_target(target, VImage::option()->set("Q", q)->set("strip", true));
    } else if (format == "avif") {
        // AVIF is written by the HEIF saver with AV1 compression.
        image.heifsave_target(target, VImage::option()
                                          ->set("Q", q)
                                          ->set("compression", VIPS_FOREIGN_HEIF_COMPRESSION_AV1)
                                          ->set("strip", true));
    } else {
        // "tiff" is the only other name IsEncoderFormat lets through, and both callers check it
        // before calling EncodeTo.
        image.tiffsave_target(target, VImage::option()
                                          ->set("compression", VIPS_FOREIGN_TIFF_COMPRESSION_NONE)
                                          ->set("strip", true));
    }
}

std::optional<EngineError> Encode(const VImage& image, int fd, const std::string& format, int quality,
                                  bool fullChroma) {
    // The descriptor belongs to WriteAtomically; the sink only writes to it, reads from it and
    // seeks on it.
    CheckedSink sink{fd};
    try {
        EncodeTo(image, TargetFor(sink), format, quality, false, fullChroma);
    } catch (const vips::VError&) {
        // Clears libvips' error buffer so that this message does not carry over into a later
        // error.
        vips_error_clear();
        // A recorded write failure is reported before the generic message, because the encoder
        // never learned of it.
        return sink.error != 0 ? SaveErrorFromErrno(sink.error) : SaveError("写入文件失败");
    }
    // The encoder can finish without an exception even though writes failed, since OnWrite hid
    // them; the failure is reported here.
    if (sink.error != 0) return SaveErrorFromErrno(sink.error);
    return std::nullopt;
}

// Expects lower-case names. "bmp" is not in the list: callers handle it before calling, or refuse
// it.
bool IsEncoderFormat(const std::string& lower) {
    return lower == "jpg" || lower == "png" || lower == "gif" || lower == "tiff" || lower == "webp" ||
           lower == "avif";
}

Result<std::vector<std::uint8_t>> EncodeBmp(const VImage& canvas) {
    std::vector<std::uint8_t> bytes;
    try {
        VImage image = Opaque(canvas);
        std::size_t size = 0;
        // write_to_memory returns a fresh buffer that must be released with g_free, which happens
        // below.
        auto* pixels = static_cast<const std::uint8_t*>(image.write_to_memory(&size));
        const std::size_t rowBytes = std::size_t(image.width()) * 3;
        // The pixels are passed on only when they are packed at exactly three bytes a pixel, with
        // no gaps between rows. Otherwise `bytes` stays empty.
        if (image.bands() == 3 && size == rowBytes * std::size_t(image.height()))
            bytes = EncodeBmp24(image.width(), image.height(), pixels, rowBytes);
        g_free(const_cast<std::uint8_t*>(pixels));
    } catch (const vips::VError&) {
        vips_error_clear();
    }
    // Empty bytes stand for every failure here: a library exception, an unexpected shape, or an
    // empty result from the bitmap writer.
    if (bytes.empty()) return SaveError("写入文件失败");
    return bytes;
}

}  // namespace

std::optional<EngineError> SaveWithEncoder(const VImage& canvas, const std::string& path,
                                           const std::string& format, int quality, bool fullChroma) {
    const std::string lower = ToLowerAscii(format);
    // An unsupported name, including "bmp", is refused before Opaque runs and before any temporary
    // file exists.
    if (!IsEncoderFormat(lower)) return SaveError("不支持的输出格式");
    const VImage image = Opaque(canvas);
    // The lambda captures by reference and runs inside WriteAtomically, which supplies the
    // temporary file's descriptor.
    return WriteAtomically(path, [&](int fd) { return Encode(image, fd, lower, quality, fullChroma); });
}

Result<std::vector<std::uint8_t>> EncodeToMemory(const VImage& canvas, const std::string& format, int quality,
                                                 bool smallest, bool fullChroma) {
    const std::string lower = ToLowerAscii(format);
    // BMP is checked first because IsEncoderFormat rejects it.
    if (lower == "bmp") return EncodeBmp(canvas);
    if (!IsEncoderFormat(lower)) return SaveError("不支持的输出格式");
    MemorySink sink;
    try {
        // Opaque runs inside the try block, so its library errors end up as the same encoding
        // error.
        EncodeTo(Opaque(canvas), TargetFor(sink), lower, quality, smallest, fullChroma);
    } catch (const vips::VError&) {
        vips_error_clear();
        return SaveError("图片编码失败");
    }
    // Returns every byte held, whatever the final cursor position.
    return std::move(sink.bytes);
}

std::optional<EngineError> SaveBMP(const VImage& canvas, const std::string& path) {
    Result<std::vector<std::uint8_t>> bytes = EncodeBmp(canvas);
    if (!bytes) return bytes.error();
    // The whole bitmap is built in memory first, so an encoding failure returns before any file is
    // touched.
    return WriteBytesAtomically(path, bytes.value());
}

}  // namespace zamo
