#include "engine/bmp_codec.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cstring>
#include <limits>
#include <new>

namespace zamo {
namespace {

constexpr std::uint64_t kFileHeaderSize = 14;

constexpr std::uint32_t kBiRgb = 0;
constexpr std::uint32_t kBiRle8 = 1;
constexpr std::uint32_t kBiRle4 = 2;
constexpr std::uint32_t kBiBitfields = 3;
constexpr std::uint32_t kBiJpeg = 4;
constexpr std::uint32_t kBiPng = 5;
constexpr std::uint32_t kBiAlphaBitfields = 6;

std::uint16_t Le16(const std::uint8_t* p) {
    return static_cast<std::uint16_t>(p[0] | (p[1] << 8));
}

std::uint32_t Le32(const std::uint8_t* p) {
    return std::uint32_t(p[0]) | (std::uint32_t(p[1]) << 8) | (std::uint32_t(p[2]) << 16) |
           (std::uint32_t(p[3]) << 24);
}

void PutLe16(std::uint8_t* p, std::uint32_t v) {
    p[0] = std::uint8_t(v);
    p[1] = std::uint8_t(v >> 8);
}

void PutLe32(std::uint8_t* p, std::uint32_t v) {
    for (int i = 0; i < 4; ++i) p[i] = std::uint8_t(v >> (8 * i));
}

struct Rgb {
    std::uint8_t r = 0, g = 0, b = 0;
};

// One colour channel of a 16- or 32-bit pixel: where its bits sit and how to
// widen or narrow them to 8 bits.
struct Channel {
    std::uint32_t mask = 0;
    int shift = 0;
    int bits = 0;
    std::array<std::uint8_t, 256> scale{};  // used when bits <= 8

    std::uint8_t Extract(std::uint32_t px) const {
        if (bits == 0) return 0;
        std::uint32_t v = (px & mask) >> shift;
        if (bits > 8) return std::uint8_t(v >> (bits - 8));
        return scale[v];
    }
};

// False for a mask whose set bits are not one contiguous run.
bool MakeChannel(std::uint32_t mask, Channel& ch) {
    ch = Channel{};
    ch.mask = mask;
    if (mask == 0) return true;
    ch.shift = std::countr_zero(mask);
    std::uint32_t run = mask >> ch.shift;
    if ((run & (run + 1)) != 0) return false;
    ch.bits = std::popcount(run);
    if (ch.bits <= 8) {
        std::uint32_t max = (1u << ch.bits) - 1;
        for (std::uint32_t v = 0; v <= max; ++v)
            ch.scale[v] = std::uint8_t((v * 255 + max / 2) / max);
    }
    return true;
}

struct Header {
    std::int64_t width = 0;
    std::int64_t height = 0;  // absolute value
    bool topDown = false;
    int bpp = 0;
    std::uint32_t compression = kBiRgb;
    std::uint64_t pixelOffset = 0;
    bool bitfields = false;  // pixels go through masks[]
    bool hasAlphaMask = false;
    std::array<std::uint32_t, 4> masks{};  // r, g, b, a
    std::array<Channel, 4> channels;
    // Entries the file does not fill stay black, so any index read from a file
    // is safe to look up; a pixel pointing past a short palette comes out black.
    std::array<Rgb, 256> palette{};
};

// `file` holds the first bytes of a file of `fileSize` bytes: at least the
// headers, or the whole file. Palette entries beyond `file` stay black.
BmpStatus ParseHeader(std::span<const std::uint8_t> file, std::uint64_t fileSize, Header& h) {
    if (!LooksLikeBmp(file)) return BmpStatus::NotBmp;
    const std::uint8_t* d = file.data();
    const std::uint64_t held = std::min<std::uint64_t>(file.size(), fileSize);

    h.pixelOffset = Le32(d + 10);
    const std::uint64_t infoSize = Le32(d + kFileHeaderSize);
    if (infoSize < 12) return BmpStatus::Corrupt;
    if (infoSize != 12 && infoSize != 40 && infoSize != 52 && infoSize != 56 && infoSize != 108 &&
        infoSize != 124)
        return BmpStatus::Unsupported;  // OS/2 2.x and other rare layouts
    if (kFileHeaderSize + infoSize > fileSize) return BmpStatus::Corrupt;
    if (kFileHeaderSize + infoSize > held) return BmpStatus::Corrupt;  // the caller read too little
    const std::uint8_t* info = d + kFileHeaderSize;

    int planes = 0;
    std::uint32_t colorsUsed = 0;
    int paletteEntrySize = 4;
    if (infoSize == 12) {
        h.width = Le16(info + 4);
        h.height = Le16(info + 6);
        planes = Le16(info + 8);
        h.bpp = Le16(info + 10);
        paletteEntrySize = 3;
        if (h.width == 0 || h.height == 0) return BmpStatus::Corrupt;
        if (planes != 1) return BmpStatus::Unsupported;
        if (h.bpp != 1 && h.bpp != 4 && h.bpp != 8 && h.bpp != 24) return BmpStatus::Unsupported;
    } else {
        h.width = std::int32_t(Le32(info + 4));
        const std::int64_t rawHeight = std::int32_t(Le32(info + 8));
        planes = Le16(info + 12);
        h.bpp = Le16(info + 14);
        h.compression = Le32(info + 16);
        colorsUsed = Le32(info + 32);
        if (h.width <= 0 || rawHeight == 0 || rawHeight == std::numeric_limits<std::int32_t>::min())
            return BmpStatus::Corrupt;
        h.topDown = rawHeight < 0;
        h.height = rawHeight < 0 ? -rawHeight : rawHeight;
        if (planes != 1) return BmpStatus::Unsupported;
        if (h.bpp != 1 && h.bpp != 4 && h.bpp != 8 && h.bpp != 16 && h.bpp != 24 && h.bpp != 32)
            return BmpStatus::Unsupported;
        switch (h.compression) {
            case kBiRgb: break;
            case kBiRle8:
                if (h.bpp != 8) return BmpStatus::Corrupt;
                break;
            case kBiRle4:
                if (h.bpp != 4) return BmpStatus::Corrupt;
                break;
            case kBiBitfields:
            case kBiAlphaBitfields:
                if (h.bpp != 16 && h.bpp != 32) return BmpStatus::Corrupt;
                h.bitfields = true;
                break;
            case kBiJpeg:
            case kBiPng:
            default: return BmpStatus::Unsupported;
        }
    }

    // End of the info header and of the masks that follow a 40-byte one: where a
    // palette starts.
    std::uint64_t headersEnd = kFileHeaderSize + infoSize;
    if (h.bitfields) {
        const bool withAlpha = h.compression == kBiAlphaBitfields;
        if (infoSize == 40) {
            const std::uint64_t count = withAlpha ? 4 : 3;
            if (headersEnd + 4 * count > held) return BmpStatus::Corrupt;
            for (std::uint64_t i = 0; i < count; ++i) h.masks[i] = Le32(d + headersEnd + 4 * i);
            headersEnd += 4 * count;
        } else {
            for (int i = 0; i < 3; ++i) h.masks[i] = Le32(info + 40 + 4 * i);
            if (infoSize >= 56) h.masks[3] = Le32(info + 52);
        }
    } else if (h.bpp == 16) {
        h.bitfields = true;
        h.masks = {0x7C00, 0x03E0, 0x001F, 0};
    }
    if (h.bitfields)
        for (int i = 0; i < 4; ++i)
            if (!MakeChannel(h.masks[i], h.channels[i])) return BmpStatus::Corrupt;
    h.hasAlphaMask = h.bitfields && h.masks[3] != 0;

    if (h.pixelOffset < headersEnd || h.pixelOffset > fileSize) return BmpStatus::Corrupt;

    if (h.bpp <= 8) {
        const std::uint64_t maxColors = std::uint64_t(1) << h.bpp;
        std::uint64_t colors = (infoSize == 12 || colorsUsed == 0) ? maxColors : colorsUsed;
        colors = std::min(colors, maxColors);
        // A palette may not reach into the pixels; keep the entries that fit.
        colors = std::min(colors, (h.pixelOffset - headersEnd) / paletteEntrySize);
        if (colors == 0) return BmpStatus::Corrupt;
        for (std::uint64_t i = 0; i < colors && headersEnd + (i + 1) * paletteEntrySize <= held; ++i) {
            const std::uint8_t* e = d + headersEnd + i * paletteEntrySize;
            h.palette[i] = Rgb{e[2], e[1], e[0]};
        }
    }
    return BmpStatus::Ok;
}

// Decoding target: top-down rows of `bands` bytes per pixel.
struct Canvas {
    std::int64_t width;
    std::int64_t height;
    int bands;
    bool topDown;
    std::uint8_t* data;

    // Row `fileRow` counts rows in the order they are stored in the file.
    std::uint8_t* Row(std::int64_t fileRow) const {
        if (data == nullptr) return nullptr;
        const std::int64_t y = topDown ? fileRow : height - 1 - fileRow;
        return data + std::size_t(y) * std::size_t(width) * std::size_t(bands);
    }
};

void DecodeUncompressed(const Header& h, std::span<const std::uint8_t> file, std::uint64_t stride,
                        const Canvas& c) {
    const auto& ch = h.channels;
    for (std::int64_t row = 0; row < h.height; ++row) {
        const std::uint8_t* src = file.data() + h.pixelOffset + std::uint64_t(row) * stride;
        std::uint8_t* dst = c.Row(row);
        for (std::int64_t x = 0; x < h.width; ++x, dst += c.bands) {
            if (h.bpp <= 8) {
                unsigned index;
                if (h.bpp == 8) {
                    index = src[x];
                } else if (h.bpp == 4) {
                    const std::uint8_t b = src[x / 2];
                    index = (x % 2 == 0) ? b >> 4 : b & 0x0F;
                } else {
                    index = (src[x / 8] >> (7 - x % 8)) & 1;
                }
                const Rgb& p = h.palette[index];
                dst[0] = p.r;
                dst[1] = p.g;
                dst[2] = p.b;
            } else if (h.bitfields) {
                const std::uint32_t px = h.bpp == 16 ? Le16(src + 2 * x) : Le32(src + 4 * x);
                dst[0] = ch[0].Extract(px);
                dst[1] = ch[1].Extract(px);
                dst[2] = ch[2].Extract(px);
                if (c.bands == 4) dst[3] = ch[3].Extract(px);
            } else {
                const std::uint8_t* s = src + x * (h.bpp / 8);  // BGR, or BGRX at 32 bits
                dst[0] = s[2];
                dst[1] = s[1];
                dst[2] = s[0];
            }
        }
    }
}

// Run-length streams: every command takes at least two bytes, so the work is
// bounded by the file size. Anything that would write outside the picture
// makes the file Corrupt; pixels the stream skips stay 0.
BmpStatus DecodeRle(const Header& h, std::span<const std::uint8_t> file, const Canvas& c) {
    const bool rle4 = h.compression == kBiRle4;
    const std::uint8_t* d = file.data();
    const std::uint64_t end = file.size();
    std::uint64_t pos = h.pixelOffset;
    std::int64_t x = 0;
    std::int64_t y = 0;  // in file row order

    auto put = [&](std::uint8_t* row, unsigned index) {
        if (row == nullptr) {  // a dry run checks the stream only
            ++x;
            return;
        }
        const Rgb& p = h.palette[index];
        std::uint8_t* dst = row + std::size_t(x) * c.bands;
        dst[0] = p.r;
        dst[1] = p.g;
        dst[2] = p.b;
        ++x;
    };

    while (true) {
        if (end - pos < 2) return y >= h.height ? BmpStatus::Ok : BmpStatus::Corrupt;
        const unsigned count = d[pos];
        const unsigned value = d[pos + 1];
        pos += 2;
        if (count > 0) {
            if (y >= h.height || x + count > h.width) return BmpStatus::Corrupt;
            std::uint8_t* row = c.Row(y);
            for (unsigned i = 0; i < count; ++i) {
                if (rle4)
                    put(row, (i % 2 == 0) ? value >> 4 : value & 0x0F);
                else
                    put(row, value);
            }
            continue;
        }
        switch (value) {
            case 0:  // end of line
                x = 0;
                ++y;
                break;
            case 1:  // end of bitmap
                return BmpStatus::Ok;
            case 2: {  // move right and towards the last stored row
                if (end - pos < 2) return BmpStatus::Corrupt;
                x += d[pos];
                y += d[pos + 1];
                pos += 2;
                if (x > h.width || y >= h.height) return BmpStatus::Corrupt;
                break;
            }
            default: {  // literal pixels, padded to an even number of bytes
                const std::uint64_t bytes = rle4 ? (value + 1) / 2 : value;
                if (end - pos < bytes) return BmpStatus::Corrupt;
                if (y >= h.height || x + value > h.width) return BmpStatus::Corrupt;
                std::uint8_t* row = c.Row(y);
                for (unsigned i = 0; i < value; ++i) {
                    if (rle4) {
                        const std::uint8_t b = d[pos + i / 2];
                        put(row, (i % 2 == 0) ? b >> 4 : b & 0x0F);
                    } else {
                        put(row, d[pos + i]);
                    }
                }
                pos += std::min<std::uint64_t>(bytes + (bytes & 1), end - pos);
                break;
            }
        }
    }
}

}  // namespace

bool LooksLikeBmp(std::span<const std::uint8_t> file) {
    // File header plus the size field of the info header.
    return file.size() >= kFileHeaderSize + 4 && file[0] == 'B' && file[1] == 'M';
}

BmpStatus ReadBmpSize(std::span<const std::uint8_t> file, BmpSize& size) {
    return ReadBmpSize(file, file.size(), size);
}

BmpStatus ReadBmpSize(std::span<const std::uint8_t> head, std::uint64_t fileSize, BmpSize& size) {
    Header h;
    const BmpStatus status = ParseHeader(head, fileSize, h);
    if (status != BmpStatus::Ok) return status;
    size.width = int(h.width);
    size.height = int(h.height);
    return BmpStatus::Ok;
}

BmpStatus DecodeBmp(std::span<const std::uint8_t> file, std::uint64_t maxPixels, BmpPixels& out) {
    out = BmpPixels{};
    Header h;
    BmpStatus status = ParseHeader(file, file.size(), h);
    if (status != BmpStatus::Ok) return status;

    // Every refusal comes before the allocation: the caller's limit, then the
    // file size, then what memory can address. Both sides are below 2^31, so
    // the product fits.
    const std::uint64_t pixels = std::uint64_t(h.width) * std::uint64_t(h.height);
    if (pixels > maxPixels) return BmpStatus::TooLarge;

    const bool rle = h.compression == kBiRle8 || h.compression == kBiRle4;
    const std::uint64_t rowBits = std::uint64_t(h.width) * std::uint64_t(h.bpp);
    const std::uint64_t stride = (rowBits + 31) / 32 * 4;
    if (!rle) {
        // The last row may come without its padding.
        const std::uint64_t lastRow = (rowBits + 7) / 8;
        const std::uint64_t available = file.size() - h.pixelOffset;
        if (lastRow > available || std::uint64_t(h.height - 1) > (available - lastRow) / stride)
            return BmpStatus::Corrupt;
    }

    const int bands = h.hasAlphaMask ? 4 : 3;
    const std::uint64_t outBytes = pixels * bands;  // no overflow: pixels < 2^62
    if (outBytes > std::uint64_t(std::numeric_limits<std::ptrdiff_t>::max()))
        return BmpStatus::TooLarge;

    // A run-length stream must reach its end before any pixel memory is
    // taken: a few bytes claiming a huge picture are a truncated file.
    if (rle) {
        status = DecodeRle(h, file, Canvas{h.width, h.height, 3, h.topDown, nullptr});
        if (status != BmpStatus::Ok) return status;
    }

    std::vector<std::uint8_t> data;
    try {
        data.assign(std::size_t(outBytes), 0);
    } catch (const std::bad_alloc&) {
        return BmpStatus::TooLarge;
    }
    const Canvas canvas{h.width, h.height, bands, h.topDown, data.data()};

    if (rle) {
        status = DecodeRle(h, file, canvas);
        if (status != BmpStatus::Ok) return status;
    } else {
        DecodeUncompressed(h, file, stride, canvas);
    }

    int outBands = bands;
    if (bands == 4) {
        bool anyAlpha = false;
        for (std::size_t i = 3; i < data.size() && !anyAlpha; i += 4) anyAlpha = data[i] != 0;
        if (!anyAlpha) {
            // An alpha channel that is zero everywhere is unused, not transparent.
            for (std::size_t src = 0, dst = 0; src < data.size(); src += 4, dst += 3)
                std::memmove(&data[dst], &data[src], 3);
            data.resize(std::size_t(pixels) * 3);
            data.shrink_to_fit();
            outBands = 3;
        }
    }

    out.width = int(h.width);
    out.height = int(h.height);
    out.bands = outBands;
    out.data = std::move(data);
    return BmpStatus::Ok;
}

std::array<std::uint8_t, kBmpHeadersSize> BmpHeaders(int width, int height, int bitCount, std::uint32_t imageBytes,
                                                     std::uint32_t paletteEntries) {
    std::array<std::uint8_t, kBmpHeadersSize> h{};
    std::uint8_t* p = h.data();
    const std::uint32_t offset = std::uint32_t(kBmpHeadersSize) + 4 * paletteEntries;
    p[0] = 'B';
    p[1] = 'M';
    PutLe32(p + 2, offset + imageBytes);
    PutLe32(p + 10, offset);
    std::uint8_t* info = p + kFileHeaderSize;
    PutLe32(info + 0, 40);
    PutLe32(info + 4, std::uint32_t(width));
    PutLe32(info + 8, std::uint32_t(height));  // positive: bottom-up rows
    PutLe16(info + 12, 1);                     // planes
    PutLe16(info + 14, std::uint16_t(bitCount));
    PutLe32(info + 16, kBiRgb);
    PutLe32(info + 20, imageBytes);
    PutLe32(info + 24, 2835);  // 72 dpi, in pixels per metre
    PutLe32(info + 28, 2835);
    PutLe32(info + 32, paletteEntries);  // colours used; all of them important
    return h;
}

std::vector<std::uint8_t> EncodeBmp24(int width, int height, const std::uint8_t* rgb,
                                      std::size_t rowStride) {
    // Nothing to write, or a picture whose file size would not fit the header: no file.
    if (width <= 0 || height <= 0 || rgb == nullptr) return {};
    const std::uint64_t rowBytes = std::uint64_t(width) * 3;
    if (rowStride < rowBytes) return {};
    const std::uint64_t stride = (rowBytes + 3) / 4 * 4;
    const std::uint64_t imageSize = stride * std::uint64_t(height);
    constexpr std::uint64_t kHeaders = kFileHeaderSize + 40;
    if (imageSize > std::numeric_limits<std::uint32_t>::max() - kHeaders) return {};

    std::vector<std::uint8_t> file(std::size_t(kHeaders + imageSize), 0);
    std::uint8_t* p = file.data();
    const auto headers = BmpHeaders(width, height, 24, std::uint32_t(imageSize));
    std::copy(headers.begin(), headers.end(), p);

    std::uint8_t* dst = p + kHeaders;
    for (int y = height - 1; y >= 0; --y, dst += stride) {
        const std::uint8_t* src = rgb + std::size_t(y) * rowStride;
        for (int x = 0; x < width; ++x) {
            dst[3 * x + 0] = src[3 * x + 2];
            dst[3 * x + 1] = src[3 * x + 1];
            dst[3 * x + 2] = src[3 * x + 0];
        }
    }
    return file;
}

}  // namespace zamo
