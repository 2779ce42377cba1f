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

Pixels WorkingPixels(const VImage& picture) {
    VImage image = picture;
    if (image.bands() == 2 || image.bands() == 4) image = image.flatten(VImage::option()->set("background", 255.0));
    if (image.bands() < 3) image = VImage::bandjoin({image, image, image});
    image = image.extract_band(0, VImage::option()->set("n", 3)).cast(VIPS_FORMAT_UCHAR);
    const double scale = std::sqrt(kMaskWorkingPixels / (double(image.width()) * image.height()));
    if (scale < 1) image = image.resize(scale, VImage::option()->set("kernel", VIPS_KERNEL_LINEAR));
    // Sensor noise and JPEG blocks would otherwise stop the backdrop from
    // growing; a median keeps the product's edges where they are.
    image = image.median(3);

    Pixels p{image.width(), image.height(), {}};
    std::size_t size = 0;
    std::unique_ptr<std::uint8_t, decltype(&g_free)> bytes(static_cast<std::uint8_t*>(image.write_to_memory(&size)),
                                                           &g_free);
    p.rgb.assign(bytes.get(), bytes.get() + size);
    return p;
}

bool Similar(const std::uint8_t* a, const std::uint8_t* b, int tolerance) {
    return std::abs(a[0] - b[0]) <= tolerance && std::abs(a[1] - b[1]) <= tolerance &&
           std::abs(a[2] - b[2]) <= tolerance;
}

// Labels each region reachable from `start` through neighbours that `joins`
// allows, and returns its pixels. Labels of visited pixels are set to `label`.
template <class Joins>
std::vector<int> Flood(int start, int label, int width, int height, std::vector<int>& labels, Joins joins) {
    std::vector<int> region{start};
    labels[start] = label;
    for (std::size_t next = 0; next < region.size(); ++next) {
        const int i = region[next];
        const int x = i % width;
        const int y = i / width;
        const int neighbours[4] = {x > 0 ? i - 1 : -1, x + 1 < width ? i + 1 : -1, y > 0 ? i - width : -1,
                                   y + 1 < height ? i + width : -1};
        for (int n : neighbours) {
            if (n < 0 || labels[n] != -1 || !joins(i, n)) continue;
            labels[n] = label;
            region.push_back(n);
        }
    }
    return region;
}

std::vector<int> BorderIndices(int width, int height) {
    std::vector<int> border;
    for (int x = 0; x < width; ++x) {
        border.push_back(x);
        if (height > 1) border.push_back((height - 1) * width + x);
    }
    for (int y = 1; y + 1 < height; ++y) {
        border.push_back(y * width);
        if (width > 1) border.push_back(y * width + width - 1);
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
std::array<double, 3> TypicalColour(const Pixels& p, const std::vector<int>& border) {
    std::array<double, 3> typical{};
    std::vector<std::uint8_t> values(border.size());
    for (int k = 0; k < 3; ++k) {
        for (std::size_t n = 0; n < border.size(); ++n) values[n] = p.at(border[n])[k];
        std::nth_element(values.begin(), values.begin() + values.size() / 2, values.end());
        typical[k] = values[values.size() / 2];
    }
    return typical;
}

// 0 where the backdrop is, 255 elsewhere.
std::vector<std::uint8_t> BackdropOut(const Pixels& p, int tolerance) {
    const int count = p.width * p.height;
    const std::vector<int> border = BorderIndices(p.width, p.height);
    const std::array<double, 3> typical = TypicalColour(p, border);
    const double typicalSum = std::max(1.0, typical[0] + typical[1] + typical[2]);
    auto backdropLike = [&](int i) {
        const std::uint8_t* c = p.at(i);
        const double factor = (c[0] + c[1] + c[2]) / typicalSum;
        if (factor < kShadowFactor || factor > kLightFactor) return false;
        for (int k = 0; k < 3; ++k)
            if (std::abs(c[k] - factor * typical[k]) > kHueSpread) return false;
        return true;
    };
    std::vector<int> labels(count, -1);
    // The colour each region grew from, carried along as it grows.
    std::vector<float> reference(std::size_t(count) * 3);
    auto joins = [&](int from, int to) {
        if (!backdropLike(to)) return false;
        const float* ref = &reference[std::size_t(from) * 3];
        const std::uint8_t* c = p.at(to);
        for (int k = 0; k < 3; ++k)
            if (std::abs(c[k] - ref[k]) > tolerance) return false;
        for (int k = 0; k < 3; ++k) reference[std::size_t(to) * 3 + k] = ref[k] + kReferenceFollow * (c[k] - ref[k]);
        return true;
    };
    std::vector<BorderRegion> regions;
    for (int i : border) {
        if (labels[i] != -1 || !backdropLike(i)) continue;
        for (int k = 0; k < 3; ++k) reference[std::size_t(i) * 3 + k] = p.at(i)[k];
        regions.push_back({Flood(i, int(regions.size()), p.width, p.height, labels, joins)});
    }
    for (int i : border) {
        if (labels[i] == -1) continue;
        BorderRegion& r = regions[labels[i]];
        ++r.borderCount;
        for (int k = 0; k < 3; ++k) r.sum[k] += p.at(i)[k];
    }

    // Product photos are taken on light backdrops: the lightest large region
    // along the border is backdrop, and so are those of about its colour.
    const BorderRegion* lightest = nullptr;
    auto large = [&](const BorderRegion& r) { return r.borderCount >= kBackdropBorderShare * double(border.size()); };
    for (const BorderRegion& r : regions)
        if (large(r) && (!lightest || r.Lightness() > lightest->Lightness())) lightest = &r;
    std::vector<std::uint8_t> alpha(count, 255);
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
void DropSpecks(std::vector<std::uint8_t>& alpha, int width, int height) {
    std::vector<int> labels(alpha.size(), -1);
    std::vector<std::vector<int>> regions;
    for (int i = 0; i < int(alpha.size()); ++i) {
        if (alpha[i] == 0 || labels[i] != -1) continue;
        regions.push_back(
            Flood(i, int(regions.size()), width, height, labels, [&](int, int b) { return alpha[b] != 0; }));
    }
    std::size_t largest = 0;
    for (const auto& r : regions) largest = std::max(largest, r.size());
    for (const auto& r : regions)
        if (double(r.size()) < kSpeckShare * double(largest))
            for (int i : r) alpha[i] = 0;
}

}  // namespace

VImage ProductMask(const VImage& picture, int tolerance) {
    const Pixels p = WorkingPixels(picture);
    std::vector<std::uint8_t> alpha = BackdropOut(p, tolerance);
    DropSpecks(alpha, p.width, p.height);
    // The image takes the bytes over and frees them with g_free.
    void* bytes = g_memdup2(alpha.data(), alpha.size());
    return VImage::new_from_memory_steal(bytes, alpha.size(), p.width, p.height, 1, VIPS_FORMAT_UCHAR);
}

}  // namespace zamo
