#include "engine/cimage.h"

#include "engine/bmp_codec.h"

#include <algorithm>
#include <array>
#include <cstdlib>
#include <new>
#include <utility>

#include "engine/atomic_file.h"
#include "engine/engine_runtime.h"

namespace zamo {

namespace {

constexpr std::size_t kGreyTableBytes = 256 * 4;

// Exact division by a window's pixel count, done as two multiplications.
//
// floor(n / (rows * columns)) = floor(floor(n / rows) / columns), so the
// divisor splits into a per-row and a per-column part whose reciprocals are
// computed once. For a divisor d and m = floor(2^40 / d) + 1,
// floor(n * m / 2^40) = floor(n / d) whenever n * d < 2^40: writing
// m = (2^40 + e) / d with 0 < e <= d and n = q * d + rest,
// n * m / 2^40 = q + (rest + n * e / 2^40) / d, below q + 1.
// Here d <= 1001 and n < 256 * 1001 * d (a sum of at most 1001 * d bytes), so
// n * d < 256 * 1001^3 < 2^38, and n * m < 2^58 cannot overflow.
constexpr int kReciprocalShift = 40;

std::uint64_t Reciprocal(std::uint32_t divisor) { return (std::uint64_t(1) << kReciprocalShift) / divisor + 1; }

std::uint32_t Divide(std::uint32_t n, std::uint64_t reciprocal) {
    return std::uint32_t((std::uint64_t(n) * reciprocal) >> kReciprocalShift);
}

// Box blur of `lanes` bytes out of every `bpp`-byte pixel, reading `src`
// and writing `dst` (same layout, `stride` bytes per row).
//
// colSums[x * bpp + c] holds the sum of channel c of column x over the rows
// of the current window; it moves down one row at a time by adding the row
// that enters and subtracting the row that leaves. Along each row a running
// sum over 2r+1 of those column sums moves the same way. Every pixel thus
// costs a constant number of additions whatever the radius. Sums stay below
// 1001 * 1001 * 255 < 2^28, so 32 bits are plenty.
template <int bpp, int lanes>
void BoxBlur(const std::uint8_t* src, std::uint8_t* dst, int width, int height, std::size_t stride,
             int r, std::vector<std::uint32_t>& colSums, std::vector<std::uint64_t>& columnReciprocals) {
    const std::size_t n = std::size_t(width) * bpp;
    std::uint32_t* sums = colSums.data();
    std::fill(colSums.begin(), colSums.end(), 0u);
    const auto row = [&](int y) { return src + std::size_t(y) * stride; };

    for (int y = 0; y <= std::min(r, height - 1); ++y) {
        const std::uint8_t* in = row(y);
        for (std::size_t i = 0; i < n; ++i) sums[i] += in[i];
    }
    // Columns of the window around x that lie inside the picture.
    for (int x = 0; x < width; ++x)
        columnReciprocals[std::size_t(x)] =
            Reciprocal(std::uint32_t(std::min(x + r, width - 1) - std::max(x - r, 0) + 1));

    for (int y = 0; y < height; ++y) {
        if (y > 0) {
            const bool enters = y + r < height;
            const bool leaves = y - r - 1 >= 0;
            const std::uint8_t* in = enters ? row(y + r) : nullptr;
            const std::uint8_t* out = leaves ? row(y - r - 1) : nullptr;
            if (enters && leaves) {
                // Wraps around below zero and back: the final sum is right.
                for (std::size_t i = 0; i < n; ++i) sums[i] += std::uint32_t(in[i]) - out[i];
            } else if (enters) {
                for (std::size_t i = 0; i < n; ++i) sums[i] += in[i];
            } else if (leaves) {
                for (std::size_t i = 0; i < n; ++i) sums[i] -= out[i];
            }
        }

        const std::uint64_t rowReciprocal =
            Reciprocal(std::uint32_t(std::min(y + r, height - 1) - std::max(y - r, 0) + 1));

        std::array<std::uint32_t, lanes> sum{};
        for (int x = 0; x <= std::min(r, width - 1); ++x)
            for (int c = 0; c < lanes; ++c) sum[c] += sums[std::size_t(x) * bpp + c];

        std::uint8_t* target = dst + std::size_t(y) * stride;
        for (int x = 0; x < width; ++x) {
            const std::uint64_t columnReciprocal = columnReciprocals[std::size_t(x)];
            for (int c = 0; c < lanes; ++c)
                target[std::size_t(x) * bpp + c] =
                    std::uint8_t(Divide(Divide(sum[c], rowReciprocal), columnReciprocal));
            if (x + r + 1 < width)
                for (int c = 0; c < lanes; ++c) sum[c] += sums[std::size_t(x + r + 1) * bpp + c];
            if (x - r >= 0)
                for (int c = 0; c < lanes; ++c) sum[c] -= sums[std::size_t(x - r) * bpp + c];
        }
    }
}

}  // namespace

Cimage::Cimage(Cimage&& other) noexcept
    : width_(std::exchange(other.width_, 0)),
      height_(std::exchange(other.height_, 0)),
      bitCount_(std::exchange(other.bitCount_, 0)),
      widthBytes_(std::exchange(other.widthBytes_, 0)),
      bits_(std::exchange(other.bits_, {})) {}

Cimage& Cimage::operator=(Cimage&& other) noexcept {
    if (this != &other) {
        width_ = std::exchange(other.width_, 0);
        height_ = std::exchange(other.height_, 0);
        bitCount_ = std::exchange(other.bitCount_, 0);
        widthBytes_ = std::exchange(other.widthBytes_, 0);
        bits_ = std::exchange(other.bits_, {});
    }
    return *this;
}

std::size_t Cimage::RowBytes(int width, int bitCount) {
    if (width <= 0) return 0;
    const std::size_t w = std::size_t(width);
    // Grey rows are padded up to the next multiple of 4 bytes.
    return bitCount == 32 ? w * 4 : (w + 3) / 4 * 4;
}

void Cimage::Destroy() {
    width_ = height_ = bitCount_ = widthBytes_ = 0;
    bits_ = {};  // gives the memory back, unlike clear()
}

bool Cimage::Create(int width, int height, int bitCount) {
    Destroy();
    if (bitCount != 8 && bitCount != 32) return false;
    if (width <= 0 || height <= 0) return false;
    if (std::uint64_t(width) * std::uint64_t(height) > kMaxPixels) return false;
    const std::size_t rowBytes = RowBytes(width, bitCount);
    try {
        bits_.assign(rowBytes * std::size_t(height), 0);
    } catch (const std::bad_alloc&) {
        return false;
    }
    width_ = width;
    height_ = height;
    bitCount_ = bitCount;
    widthBytes_ = int(rowBytes);
    return true;
}

bool Cimage::ChangeToGreyMode() {
    if (bitCount_ != 32 || bits_.empty()) return false;
    const std::size_t greyRowBytes = RowBytes(width_, 8);
    std::vector<std::uint8_t> grey;
    try {
        grey.assign(greyRowBytes * std::size_t(height_), 0);
    } catch (const std::bad_alloc&) {
        return false;
    }
    for (int row = 0; row < height_; ++row) {
        const std::uint8_t* p = bits_.data() + std::size_t(row) * std::size_t(widthBytes_);
        std::uint8_t* g = grey.data() + std::size_t(row) * greyRowBytes;
        for (int x = 0; x < width_; ++x, p += 4)
            g[x] = std::uint8_t((77u * p[2] + 150u * p[1] + 28u * p[0]) / 255u);
    }
    bits_ = std::move(grey);
    bitCount_ = 8;
    widthBytes_ = int(greyRowBytes);
    return true;
}

bool Cimage::ReplaceColor(std::uint32_t oldColour, std::uint32_t newColour, std::uint8_t tolerance) {
    if (bitCount_ != 32 || bits_.empty()) return false;
    const int oldR = int(oldColour & 255), oldG = int((oldColour >> 8) & 255), oldB = int((oldColour >> 16) & 255);
    const auto newR = std::uint8_t(newColour), newG = std::uint8_t(newColour >> 8),
               newB = std::uint8_t(newColour >> 16);
    const auto near = [tolerance](int value, int wanted) { return std::abs(value - wanted) <= tolerance; };
    // 32-bit rows have no padding: the bits are one run of pixels.
    for (std::uint8_t* p = bits_.data(), *end = p + bits_.size(); p != end; p += 4) {
        if (near(p[0], oldB) && near(p[1], oldG) && near(p[2], oldR)) {
            p[0] = newB;
            p[1] = newG;
            p[2] = newR;
        }
    }
    return true;
}

bool Cimage::SavePictureToFile(const std::string& path) const {
    if (bits_.empty()) return false;
    const std::size_t tableBytes = bitCount_ == 8 ? kGreyTableBytes : 0;
    const std::size_t offset = kBmpHeadersSize + tableBytes;
    const std::size_t fileBytes = offset + bits_.size();  // at most about 1 GiB: fits the 32-bit field

    std::vector<std::uint8_t> file;
    try {
        file.reserve(fileBytes);
    } catch (const std::bad_alloc&) {
        return false;
    }
    const auto headers = BmpHeaders(width_, height_, bitCount_, std::uint32_t(bits_.size()), bitCount_ == 8 ? 256 : 0);
    file.insert(file.end(), headers.begin(), headers.end());
    if (bitCount_ == 8) {
        for (std::uint32_t i = 0; i < 256; ++i) {
            file.insert(file.end(), {std::uint8_t(i), std::uint8_t(i), std::uint8_t(i), 0});
        }
    }
    file.insert(file.end(), bits_.begin(), bits_.end());
    return !WriteBytesAtomically(path, file).has_value();
}

bool Cimage::FastBlur(int radius) {
    if (bits_.empty()) return false;
    const int r = std::clamp(radius, kMinBlurRadius, kMaxBlurRadius);
    const std::size_t stride = std::size_t(widthBytes_);
    try {
        const std::vector<std::uint8_t> snapshot(bits_);
        std::vector<std::uint32_t> colSums(stride);
        std::vector<std::uint64_t> columnReciprocals(static_cast<std::size_t>(width_));
        if (bitCount_ == 32)
            BoxBlur<4, 3>(snapshot.data(), bits_.data(), width_, height_, stride, r, colSums, columnReciprocals);
        else
            BoxBlur<1, 1>(snapshot.data(), bits_.data(), width_, height_, stride, r, colSums, columnReciprocals);
    } catch (const std::bad_alloc&) {
        return false;
    }
    return true;
}

void Cimage::GetRGB(std::uint32_t colour, int& r, int& g, int& b) {
    if (colour == 0) return;
    r = int(colour & 255);
    g = int((colour >> 8) & 255);
    b = int((colour >> 16) & 255);
}

}  // namespace zamo
