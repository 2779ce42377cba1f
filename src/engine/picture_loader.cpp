#include "engine/picture_loader.h"

#include <algorithm>
#include <atomic>
#include <filesystem>
#include <fstream>
#include <vector>

#include "engine/bmp_codec.h"
#include "engine/engine_runtime.h"

namespace zamo {
namespace fs = std::filesystem;
using vips::VImage;

namespace {

EngineError Empty() { return {FailedStep::Draw, kInvalidParameter, "文件是空的"}; }
EngineError Unknown() { return {FailedStep::Draw, kUnknownImageFormat, "不是可以识别的图片格式"}; }
EngineError TooLarge() {
    return {FailedStep::Draw, kOutOfMemory, "图片尺寸超过上限(16383×16383像素)"};
}

bool ReadFile(const std::string& path, std::vector<std::uint8_t>& bytes, std::size_t limit) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return false;
    bytes.resize(limit);
    in.read(reinterpret_cast<char*>(bytes.data()), std::streamsize(limit));
    bytes.resize(std::size_t(in.gcount()));
    return !in.bad();
}

EngineError FromBmpStatus(BmpStatus status) {
    switch (status) {
        case BmpStatus::TooLarge: return TooLarge();
        case BmpStatus::Unsupported: return {FailedStep::Draw, kUnknownImageFormat, "不支持这种BMP图片"};
        default: return {FailedStep::Draw, kInvalidParameter, "图片数据损坏或不完整"};
    }
}

// Decoders meant for files from anyone; the library would also find others.
bool IsTrustedLoader(const std::string& loader) {
    for (const char* name : {"VipsForeignLoadJpegFile", "VipsForeignLoadPngFile", "VipsForeignLoadNsgifFile",
                             "VipsForeignLoadTiffFile", "VipsForeignLoadWebpFile"})
        if (loader == name) return true;
    return false;
}

VImage ToSRGB8(VImage image) {
    if (image.get_typeof(VIPS_META_ICC_NAME) != 0) {
        try {
            image = image.icc_transform("srgb", VImage::option()
                                                    ->set("embedded", true)
                                                    ->set("intent", VIPS_INTENT_PERCEPTUAL));
        } catch (const vips::VError&) {
            // A broken embedded profile: show the colours as stored.
        }
    }
    image = image.colourspace(VIPS_INTERPRETATION_sRGB);
    if (image.format() != VIPS_FORMAT_UCHAR) image = image.cast(VIPS_FORMAT_UCHAR);
    if (image.bands() > 4) image = image.extract_band(0, VImage::option()->set("n", 4));
    return image;
}

// The fewest bytes a file of `loader`'s format can hold `image`'s pixels in:
// each bound is below the best compression the format allows, with room to
// spare.
std::uint64_t FewestPlausibleBytes(const std::string& loader, const VImage& image) {
    const std::uint64_t w = std::uint64_t(image.width()), h = std::uint64_t(image.height());
    const std::uint64_t pixels = w * h;
    // Huffman-coded JPEG spends at least one bit per 8 x 8 block of luma;
    // arithmetic coding may spend less.
    if (loader == "VipsForeignLoadJpegFile") return pixels / 4096;
    // Deflate packs at most 1032 bytes into one; a row is a filter byte and at
    // least one bit per sample.
    if (loader == "VipsForeignLoadPngFile") return h * (1 + (w * std::uint64_t(image.bands()) + 7) / 8) / 2048;
    // LZW codes of 12 bits stand for strings of at most 4096 pixels.
    if (loader == "VipsForeignLoadNsgifFile") return pixels / 4096;
    // Fax coding of a blank bilevel page spends about one bit per row.
    if (loader == "VipsForeignLoadTiffFile") return pixels / 131072;
    return 0;  // WebP's coders have no useful bound; the memory budget guards it
}

Result<VImage> LoadBmp(const std::string& path) {
    std::error_code ec;
    const auto size = fs::file_size(path, ec);
    std::vector<std::uint8_t> bytes;
    if (ec || !ReadFile(path, bytes, std::size_t(size))) return MissingPictureError();
    BmpPixels pixels;
    const BmpStatus status = DecodeBmp(bytes, kMaxPixels, pixels);
    if (status != BmpStatus::Ok) return FromBmpStatus(status);
    bytes = {};
    // The image takes the decoded pixels over instead of copying them: a large
    // bitmap is held once, not twice.
    auto* held = new std::vector<std::uint8_t>(std::move(pixels.data));
    VipsImage* image = vips_image_new_from_memory(held->data(), held->size(), pixels.width, pixels.height,
                                                  pixels.bands, VIPS_FORMAT_UCHAR);
    if (!image) {
        delete held;
        vips_error_clear();
        return TooLarge();
    }
    g_signal_connect(image, "postclose", G_CALLBACK(+[](VipsImage*, std::vector<std::uint8_t>* data) { delete data; }),
                     held);
    return VImage(image).copy(VImage::option()->set("interpretation", VIPS_INTERPRETATION_sRGB));
}

}  // namespace

EngineError MissingPictureError() { return {FailedStep::Draw, kFileNotFound, "文件不存在或无法打开"}; }

EngineError DecodeError() {
    return {FailedStep::Draw, kInvalidParameter, "图片数据损坏或不完整"};
}

std::uint64_t DecodeMemory(const PictureHeader& header, int jpegShrink) {
    const std::uint64_t pixels = std::uint64_t(header.width) * std::uint64_t(header.height);
    const std::uint64_t shrink = header.isJpeg ? std::uint64_t(std::max(1, jpegShrink)) : 1;
    const bool turned = header.orientation > 1 && header.orientation <= 8;
    std::uint64_t bytes = 0;
    if (header.isBmp) bytes += header.fileBytes;  // read whole before decoding
    // Four bytes a pixel: RGBA at 8 bits, the most any decoder here gives.
    if (header.wholePicture || turned) bytes += pixels / (shrink * shrink) * 4;
    // Two bytes a coefficient, up to three full-size components.
    if (header.progressiveJpeg) bytes += pixels * 6;
    // Streaming decoders hold a band of rows and their buffers.
    return bytes + std::uint64_t(header.width) * 4 * 256 / shrink;
}

int JpegShrinkFor(double shrinkNeeded, const PictureHeader& header) {
    const int shorter = std::min(header.width, header.height);
    for (const int shrink : {8, 4, 2}) {
        if (shrinkNeeded >= 2.0 * shrink && shorter >= shrink) return shrink;
    }
    return 1;
}

Result<PictureHeader> ReadPictureHeader(const std::string& path) {
    std::error_code ec;
    if (!fs::is_regular_file(path, ec)) return MissingPictureError();
    const auto size = fs::file_size(path, ec);
    if (ec) return MissingPictureError();
    if (size == 0) return Empty();

    std::vector<std::uint8_t> head;
    if (!ReadFile(path, head, 512)) return MissingPictureError();

    PictureHeader header;
    header.fileBytes = size;
    if (LooksLikeBmp(head)) {
        BmpSize bmp;
        // The palette and the pixels may lie anywhere after the headers.
        const BmpStatus status = ReadBmpSize(head, size, bmp);
        if (status != BmpStatus::Ok) return FromBmpStatus(status);
        if (std::uint64_t(bmp.width) * std::uint64_t(bmp.height) > kMaxPixels) return TooLarge();
        header.width = bmp.width;
        header.height = bmp.height;
        header.isBmp = true;
        header.wholePicture = true;
        return header;
    }

    const char* found = vips_foreign_find_load(path.c_str());
    const std::string loader = found ? found : "";
    vips_error_clear();
    if (!IsTrustedLoader(loader)) return Unknown();
    header.isJpeg = loader == "VipsForeignLoadJpegFile";
    try {
        VImage image = VImage::new_from_file(path.c_str());  // reads the header only
        header.width = image.width();
        header.height = image.height();
        if (image.get_typeof(VIPS_META_ORIENTATION) != 0) {
            header.orientation = image.get_int(VIPS_META_ORIENTATION);
        }
        if (header.width <= 0 || header.height <= 0) return DecodeError();
        if (std::uint64_t(header.width) * std::uint64_t(header.height) > kMaxPixels) return TooLarge();
        if (size < FewestPlausibleBytes(loader, image)) return DecodeError();
        auto flag = [&](const char* name) { return image.get_typeof(name) != 0 && image.get_int(name) != 0; };
        header.progressiveJpeg = header.isJpeg && flag("jpeg-multiscan");
        header.wholePicture = header.progressiveJpeg || flag("interlaced") ||
                              loader == "VipsForeignLoadNsgifFile" || loader == "VipsForeignLoadWebpFile";
    } catch (const vips::VError&) {
        vips_error_clear();
        return DecodeError();
    }
    if (header.orientation >= 5 && header.orientation <= 8) std::swap(header.width, header.height);
    return header;
}

namespace {
std::atomic<std::uint64_t> g_decoded{0};
}  // namespace

std::uint64_t PicturesDecoded() { return g_decoded; }

Result<VImage> LoadPicture(const std::string& path, const PictureHeader& header, int jpegShrink) {
    ++g_decoded;
    if (header.isBmp) return LoadBmp(path);
    if (jpegShrink > std::min(header.width, header.height)) return DecodeError();
    try {
        auto* options = VImage::option()->set("fail_on", VIPS_FAIL_ON_TRUNCATED);
        const bool turned = header.orientation > 1 && header.orientation <= 8;
        // Turning needs the whole picture; everything else streams top to bottom.
        if (!turned) options->set("access", VIPS_ACCESS_SEQUENTIAL);
        if (header.isJpeg && jpegShrink > 1) options->set("shrink", jpegShrink);
        VImage image = VImage::new_from_file(path.c_str(), options);
        if (turned) image = image.autorot();
        return ToSRGB8(image);
    } catch (const vips::VError&) {
        vips_error_clear();
        return DecodeError();
    }
}

}  // namespace zamo
