#pragma once
// Windows bitmap files: our own reader (libvips' BMP support goes through a
// loader that is not safe for untrusted files) and our own writer of
// uncompressed 24-bit bitmaps.

#include <cstddef>
#include <array>
#include <cstdint>
#include <span>
#include <vector>

namespace zamo {

enum class BmpStatus {
    Ok,
    NotBmp,       // no "BM" signature or a header too short to be one
    Unsupported,  // a valid bitmap in a variant we do not decode
    Corrupt,      // truncated or inconsistent header or pixel data
    TooLarge,     // width x height above the caller's pixel limit
};

struct BmpSize {
    int width = 0;
    int height = 0;  // always positive; top-down files are flipped on decode
};

// Pixels top-down, interleaved, 8 bits per sample, rows packed without padding.
struct BmpPixels {
    int width = 0;
    int height = 0;
    int bands = 0;  // 3 (RGB) or 4 (RGBA, only for files with real alpha)
    std::vector<std::uint8_t> data;
};

bool LooksLikeBmp(std::span<const std::uint8_t> file);

// Reads only the headers, so a caller can refuse a picture before decoding it.
// `head` is the start of a file of `fileSize` bytes and must hold the headers
// (14 bytes, the info header and the masks after it); the palette and the
// pixels may lie beyond it.
BmpStatus ReadBmpSize(std::span<const std::uint8_t> head, std::uint64_t fileSize, BmpSize& size);
// The same for a whole file in memory.
BmpStatus ReadBmpSize(std::span<const std::uint8_t> file, BmpSize& size);

BmpStatus DecodeBmp(std::span<const std::uint8_t> file, std::uint64_t maxPixels, BmpPixels& out);

// The file and info headers of an uncompressed bottom-up bitmap whose pixel
// rows (`imageBytes` in all) follow a palette of `paletteEntries` colours.
inline constexpr std::size_t kBmpHeadersSize = 54;
std::array<std::uint8_t, kBmpHeadersSize> BmpHeaders(int width, int height, int bitCount, std::uint32_t imageBytes,
                                                     std::uint32_t paletteEntries = 0);

// An uncompressed 24-bit bottom-up bitmap of top-down interleaved RGB rows.
std::vector<std::uint8_t> EncodeBmp24(int width, int height, const std::uint8_t* rgb,
                                      std::size_t rowStride);

}  // namespace zamo
