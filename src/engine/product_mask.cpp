#include "engine/product_mask.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <vector>

#include <glib.h>

namespace zamo {
using vips::VImage;

namespace {

// Border regions holding at least this share of the border's pixels may be backdrop.
constexpr double kBackdropBorderShare = 0.05;
// Their colour along the border may differ from the lightest one's by this
// much (8-bit levels); darker regions along the border are product cut off.
constexpr int kBackdropColourSpread = 40;
// Product regions smaller than this share of the largest are specks of dust or noise.
constexpr double kSpeckShare = 0.01;
// What backdrop can look like beside its typical colour along the border:
// darker in shadows and lighter under the lights by these factors, and in the
// same hue, each channel within kHueSpread levels of the typical colour
// scaled to the pixel's lightness. Glossy products that mirror the backdrop
// near their outline change hue there, so the backdrop cannot creep in.
constexpr double kShadowFactor = 0.45;
constexpr double kLightFactor = 1.3;
constexpr double kHueSpread = 24;
// How fast the colour a region grows from follows the pixels it takes in:
// slowly enough that it cannot creep along a product's anti-aliased edge,
// fast enough to follow a graded backdrop.
constexpr float kReferenceFollow = 0.03f;

struct Pixels {
    int width = 0;
    int height = 0;
    std::vector<std::uint8_t> rgb;

    const std::uint8_t* at(int i) const { return rgb.data() + std::size_t(i) * 3; }
};

// 3-band 8-bit pixels, the same image when it already is one.
VImage ThreeBands(const VImage& picture) {
    VImage image = picture;
    if (image.bands() == 2 || image.bands() == 4) image = image.flatten(VImage::option()->set("background", 255.0));
    if (image.bands() < 3) image = VImage::bandjoin({image, image, image});
    if (image.bands() > 3) image = image.extract_band(0, VImage::option()->set("n", 3));
    if (image.format() != VIPS_FORMAT_UCHAR) image = image.cast(VIPS_FORMAT_UCHAR);
    return image;
}

// The average of each `factor` x `factor` block of `rgb` (width x height, 3
// bytes a pixel): the rows of a block added first, then its columns. Sums of
// at most 16 rows fit 16 bits, which the vectoriser handles best.
Pixels BoxShrunk(const std::uint8_t* rgb, int width, int height, int factor) {
    Pixels p{width / factor, height / factor, {}};
    p.rgb.resize(std::size_t(p.width) * p.height * 3);
    const std::size_t stride = std::size_t(width) * 3;
    std::vector<std::uint16_t> rowSums(stride);
    std::vector<std::uint32_t> wideSums(factor > 16 ? stride : 0);
    std::uint16_t* sums = rowSums.data();
    const std::uint32_t area = std::uint32_t(factor) * factor;
    for (int y = 0; y < p.height; ++y) {
        const std::uint8_t* block = rgb + std::size_t(y) * factor * stride;
        if (factor > 16) std::fill(wideSums.begin(), wideSums.end(), 0);
        for (int row = 0; row < factor; row += 16) {
            const std::uint8_t* in = block + std::size_t(row) * stride;
            for (std::size_t i = 0; i < stride; ++i) sums[i] = in[i];
            for (int more = 1; more < std::min(16, factor - row); ++more) {
                in += stride;
                for (std::size_t i = 0; i < stride; ++i) sums[i] += in[i];
            }
            if (factor > 16)
                for (std::size_t i = 0; i < stride; ++i) wideSums[i] += sums[i];
        }
        std::uint8_t* out = p.rgb.data() + std::size_t(y) * p.width * 3;
        for (int x = 0; x < p.width; ++x) {
            std::uint32_t r = 0, g = 0, b = 0;
            for (std::size_t i = std::size_t(x) * factor * 3, end = i + std::size_t(factor) * 3; i < end; i += 3) {
                r += factor > 16 ? wideSums[i] : sums[i];
                g += factor > 16 ? wideSums[i + 1] : sums[i + 1];
                b += factor > 16 ? wideSums[i + 2] : sums[i + 2];
            }
            out[3 * x] = std::uint8_t((r + area / 2) / area);
            out[3 * x + 1] = std::uint8_t((g + area / 2) / area);
            out[3 * x + 2] = std::uint8_t((b + area / 2) / area);
        }
    }
    return p;
}

std::uint8_t Median3Of(std::uint8_t a, std::uint8_t b, std::uint8_t c) {
    return std::max(std::min(a, b), std::min(std::max(a, b), c));
}

// A 3 x 3 median of each channel; the outermost pixels stay as they are.
// Each column of three is sorted first, then the median of the nine is the
// middle of the largest low, the middle middle and the smallest high. Plain
// loops over bytes, so that the compiler can work on many at once.
Pixels Median3(const Pixels& in) {
    Pixels out = in;
    if (in.width < 3 || in.height < 3) return out;
    const std::size_t stride = std::size_t(in.width) * 3;
    std::vector<std::uint8_t> lows(stride), mids(stride), highs(stride);
    std::uint8_t* lo = lows.data();
    std::uint8_t* mid = mids.data();
    std::uint8_t* hi = highs.data();
    for (int y = 1; y + 1 < in.height; ++y) {
        const std::uint8_t* r0 = in.rgb.data() + (y - 1) * stride;
        const std::uint8_t* r1 = r0 + stride;
        const std::uint8_t* r2 = r1 + stride;
        for (std::size_t i = 0; i < stride; ++i) {
            const std::uint8_t a = r0[i], b = r1[i], c = r2[i];
            lo[i] = std::min(std::min(a, b), c);
            hi[i] = std::max(std::max(a, b), c);
            mid[i] = Median3Of(a, b, c);
        }
        std::uint8_t* o = out.rgb.data() + y * stride;
        for (std::size_t i = 3; i + 3 < stride; ++i)
            o[i] = Median3Of(std::max(std::max(lo[i - 3], lo[i]), lo[i + 3]), Median3Of(mid[i - 3], mid[i], mid[i + 3]),
                             std::min(std::min(hi[i - 3], hi[i]), hi[i + 3]));
    }
    return out;
}

Pixels WorkingPixels(const VImage& picture) {
    const VImage image = ThreeBands(picture);
    // Rendered into memory unless it is held there already.
    const auto* rgb = static_cast<const std::uint8_t*>(image.data());
    const int factor = MaskFactor(image.width(), image.height());
    Pixels p =
        factor > 1
            ? BoxShrunk(rgb, image.width(), image.height(), factor)
            : Pixels{image.width(), image.height(), {rgb, rgb + std::size_t(image.width()) * image.height() * 3}};
    // Sensor noise and JPEG blocks would otherwise stop the backdrop from
    // growing; a median keeps the product's edges where they are.
    return Median3(p);
}

// The working pixels with a one-pixel frame around them, so that every step
// to a neighbour lands inside the arrays; the frame is neither backdrop nor
// product and is never stepped on.
struct Grid {
    int width = 0;
    int height = 0;
    int stride = 0;  // width + 2
    std::vector<std::uint8_t> rgb;

    explicit Grid(const Pixels& p) : width(p.width), height(p.height), stride(p.width + 2), rgb(size() * 3, 0) {
        for (int y = 0; y < height; ++y)
            std::copy_n(p.rgb.data() + std::size_t(y) * width * 3, std::size_t(width) * 3,
                        rgb.data() + std::size_t(At(0, y)) * 3);
    }
    std::size_t size() const { return std::size_t(stride) * (height + 2); }
    int At(int x, int y) const { return (y + 1) * stride + x + 1; }
    const std::uint8_t* at(int i) const { return rgb.data() + std::size_t(i) * 3; }
    // Per grid index, `inside` for the picture's pixels and `frame` around them.
    template <class T>
    std::vector<T> Field(T inside, T frame) const {
        std::vector<T> field(size(), frame);
        for (int y = 0; y < height; ++y) std::fill_n(field.begin() + At(0, y), width, inside);
        return field;
    }
};

constexpr int kUnvisited = -1;
constexpr int kFrame = -2;

// Labels the region reachable from `start` through neighbours that `joins`
// allows, and returns its pixels. Labels of visited pixels are set to `label`.
template <class Joins>
std::vector<int> Flood(int start, int label, int stride, std::vector<int>& labels, Joins joins) {
    std::vector<int> region{start};
    labels[start] = label;
    for (std::size_t next = 0; next < region.size(); ++next) {
        const int i = region[next];
        auto step = [&](int n) {
            if (labels[n] != kUnvisited || !joins(i, n)) return;
            labels[n] = label;
            region.push_back(n);
        };
        step(i - 1);
        step(i + 1);
        step(i - stride);
        step(i + stride);
    }
    return region;
}

std::vector<int> BorderIndices(const Grid& g) {
    std::vector<int> border;
    for (int x = 0; x < g.width; ++x) {
        border.push_back(g.At(x, 0));
        if (g.height > 1) border.push_back(g.At(x, g.height - 1));
    }
    for (int y = 1; y + 1 < g.height; ++y) {
        border.push_back(g.At(0, y));
        if (g.width > 1) border.push_back(g.At(g.width - 1, y));
    }
    return border;
}

struct BorderRegion {
    std::vector<int> pixels;
    int borderCount = 0;
    double sum[3] = {0, 0, 0};  // of its border pixels
    double Mean(int c) const { return sum[c] / borderCount; }
    double Lightness() const { return Mean(0) + Mean(1) + Mean(2); }
};

// The median colour of the border pixels: the backdrop holds most of them.
std::array<double, 3> TypicalColour(const Grid& g, const std::vector<int>& border) {
    std::array<double, 3> typical{};
    std::vector<std::uint8_t> values(border.size());
    for (int k = 0; k < 3; ++k) {
        for (std::size_t n = 0; n < border.size(); ++n) values[n] = g.at(border[n])[k];
        std::nth_element(values.begin(), values.begin() + values.size() / 2, values.end());
        typical[k] = values[values.size() / 2];
    }
    return typical;
}

// Per grid index, whether the pixel looks like backdrop at all.
std::vector<std::uint8_t> BackdropLike(const Grid& g, const std::array<double, 3>& typical) {
    const float inverseSum = float(1.0 / std::max(1.0, typical[0] + typical[1] + typical[2]));
    const float t0 = float(typical[0]), t1 = float(typical[1]), t2 = float(typical[2]);
    const float spread = float(kHueSpread);
    std::vector<std::uint8_t> like = g.Field<std::uint8_t>(0, 0);
    for (int y = 0; y < g.height; ++y) {
        const std::uint8_t* c = g.at(g.At(0, y));
        std::uint8_t* out = like.data() + g.At(0, y);
        for (int x = 0; x < g.width; ++x) {
            const float r = c[3 * x], gr = c[3 * x + 1], b = c[3 * x + 2];
            const float factor = (r + gr + b) * inverseSum;
            out[x] = (factor >= float(kShadowFactor)) & (factor <= float(kLightFactor)) &
                     (std::abs(r - factor * t0) <= spread) & (std::abs(gr - factor * t1) <= spread) &
                     (std::abs(b - factor * t2) <= spread);
        }
    }
    return like;
}

// Per grid index, 0 where the backdrop is, 255 on the product and 0 on the frame.
std::vector<std::uint8_t> BackdropOut(const Grid& g, int tolerance) {
    const std::vector<int> border = BorderIndices(g);
    const std::vector<std::uint8_t> like = BackdropLike(g, TypicalColour(g, border));
    std::vector<int> labels = g.Field(kUnvisited, kFrame);
    // The colour each region grew from, carried along as it grows: written
    // for each pixel when it is taken, before it is read.
    const std::unique_ptr<float[]> reference(new float[g.size() * 3]);
    const float limit = float(tolerance);
    auto joins = [&](int from, int to) {
        if (!like[to]) return false;
        const float* ref = &reference[std::size_t(from) * 3];
        const std::uint8_t* c = g.at(to);
        if (std::abs(c[0] - ref[0]) > limit || std::abs(c[1] - ref[1]) > limit || std::abs(c[2] - ref[2]) > limit)
            return false;
        float* next = &reference[std::size_t(to) * 3];
        for (int k = 0; k < 3; ++k) next[k] = ref[k] + kReferenceFollow * (c[k] - ref[k]);
        return true;
    };
    std::vector<BorderRegion> regions;
    for (int i : border) {
        if (labels[i] != kUnvisited || !like[i]) continue;
        for (int k = 0; k < 3; ++k) reference[std::size_t(i) * 3 + k] = g.at(i)[k];
        regions.push_back({Flood(i, int(regions.size()), g.stride, labels, joins)});
    }
    for (int i : border) {
        if (labels[i] < 0) continue;
        BorderRegion& r = regions[labels[i]];
        ++r.borderCount;
        for (int k = 0; k < 3; ++k) r.sum[k] += g.at(i)[k];
    }

    // Product photos are taken on light backdrops: the lightest large region
    // along the border is backdrop, and so are those of about its colour.
    const BorderRegion* lightest = nullptr;
    auto large = [&](const BorderRegion& r) { return r.borderCount >= kBackdropBorderShare * double(border.size()); };
    for (const BorderRegion& r : regions)
        if (large(r) && (!lightest || r.Lightness() > lightest->Lightness())) lightest = &r;
    std::vector<std::uint8_t> alpha = g.Field<std::uint8_t>(255, 0);
    if (!lightest) return alpha;
    for (const BorderRegion& r : regions) {
        bool alike = large(r);
        for (int k = 0; k < 3; ++k) alike = alike && std::abs(r.Mean(k) - lightest->Mean(k)) <= kBackdropColourSpread;
        if (alike)
            for (int i : r.pixels) alpha[i] = 0;
    }
    return alpha;
}

// Clears the product regions that are specks beside the largest one.
void DropSpecks(std::vector<std::uint8_t>& alpha, const Grid& g) {
    std::vector<int> labels = g.Field(kUnvisited, kFrame);
    std::vector<std::vector<int>> regions;
    for (int i = 0; i < int(alpha.size()); ++i) {
        if (alpha[i] == 0 || labels[i] != kUnvisited) continue;
        regions.push_back(Flood(i, int(regions.size()), g.stride, labels, [&](int, int b) { return alpha[b] != 0; }));
    }
    std::size_t largest = 0;
    for (const auto& r : regions) largest = std::max(largest, r.size());
    for (const auto& r : regions)
        if (double(r.size()) < kSpeckShare * double(largest))
            for (int i : r) alpha[i] = 0;
}

}  // namespace

int MaskFactor(int width, int height) {
    const double pixels = double(width) * height;
    const int factor = int(std::ceil(std::sqrt(pixels / kMaskWorkingPixels)));
    return std::clamp(factor, 1, std::max(1, std::min(width, height)));
}

VImage ProductMask(const VImage& picture, int tolerance) {
    const Grid g(WorkingPixels(picture));
    std::vector<std::uint8_t> alpha = BackdropOut(g, tolerance);
    DropSpecks(alpha, g);
    // The image takes the bytes over and frees them with g_free.
    const std::size_t size = std::size_t(g.width) * g.height;
    auto* bytes = static_cast<std::uint8_t*>(g_malloc(size));
    for (int y = 0; y < g.height; ++y)
        std::copy_n(alpha.begin() + g.At(0, y), g.width, bytes + std::size_t(y) * g.width);
    return VImage::new_from_memory_steal(bytes, size, g.width, g.height, 1, VIPS_FORMAT_UCHAR);
}

}  // namespace zamo
