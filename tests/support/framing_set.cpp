/*
 * Builds the framing test cases and compares byte-per-pixel masks. FramingSet pairs each scene
 * with each backdrop and names the picture and mask files for it. ExactMask loads a mask file,
 * keeps pixels at or above 128 in its first band, and fills any backdrop that the border cannot
 * reach. Resized, Placed and Grown map or dilate a mask onto a new grid, and IoU and BoxOf measure
 * the result.
 */
#include "framing_set.h"

#include <algorithm>
#include <cmath>
#include <memory>

#include <glib.h>

namespace zamo::test {

// 4 scenes × 6 backdrops = 24 cases. For example, mug with grey.png gives the name "mug-grey", the
// picture folder/mug-grey.png and the mask folder/mug-mask.png.
std::vector<FramingCase> FramingSet(const std::string& folder) {
    const char* scenes[] = {"mug", "handbag", "headphones", "watch"};
    const char* backdrops[] = {"grey.png",       "offwhite.jpg",       "gradient.png",
                               "small-grey.png", "small-offwhite.jpg", "small-gradient.jpg"};
    std::vector<FramingCase> set;
    for (const char* scene : scenes) {
        for (const std::string backdrop : backdrops) {
            // rfind from position 0 is a prefix test. "small-grey.png" gives "mug-small-grey" and
            // uses folder/mug-small-mask.png.
            const bool small = backdrop.rfind("small-", 0) == 0;
            const std::string base = folder + "/" + scene + "-";
            set.push_back({scene + ("-" + backdrop.substr(0, backdrop.find('.'))), base + backdrop,
                           base + (small ? "small-mask.png" : "mask.png")});
        }
    }
    return set;
}

Mask MaskOf(const vips::VImage& image) {
    // Only band 0 is used, cast to one byte per pixel, so write_to_memory returns width × height
    // bytes.
    const vips::VImage band = image.extract_band(0).cast(VIPS_FORMAT_UCHAR);
    std::size_t size = 0;
    // The buffer from write_to_memory is released with g_free when `bytes` goes out of scope.
    std::unique_ptr<std::uint8_t, decltype(&g_free)> bytes(static_cast<std::uint8_t*>(band.write_to_memory(&size)),
                                                           &g_free);
    Mask mask{band.width(), band.height(), {}};
    mask.on.resize(size);
    for (std::size_t i = 0; i < size; ++i) mask.on[i] = bytes.get()[i] != 0;
    return mask;
}

Mask ExactMask(const std::string& path) {
    const vips::VImage alpha = vips::VImage::new_from_file(path.c_str());
    // The relational test sets band 0 to nonzero wherever the value is at least 128, and MaskOf
    // turns that into on.
    Mask mask = MaskOf(alpha.relational_const(VIPS_OPERATION_RELATIONAL_MOREEQ, {128.0}));
    // Backdrop reachable from the border stays backdrop; the rest is product.
    std::vector<std::uint8_t> reached(mask.on.size(), 0);
    std::vector<int> todo;
    auto reach = [&](int x, int y) {
        const std::size_t i = std::size_t(y) * mask.width + x;
        // Skips pixels outside the mask, pixels already on, and pixels already reached, so each
        // backdrop pixel is queued at most once.
        if (x < 0 || y < 0 || x >= mask.width || y >= mask.height || mask.on[i] || reached[i]) return;
        reached[i] = 1;
        todo.push_back(int(i));
    };
    // Every border pixel that is off seeds the fill.
    for (int x = 0; x < mask.width; ++x) reach(x, 0), reach(x, mask.height - 1);
    for (int y = 0; y < mask.height; ++y) reach(0, y), reach(mask.width - 1, y);
    // An explicit stack instead of recursion, so large backdrops do not deepen the call stack.
    while (!todo.empty()) {
        const int i = todo.back();
        todo.pop_back();
        const int x = i % mask.width, y = i / mask.width;
        reach(x - 1, y), reach(x + 1, y), reach(x, y - 1), reach(x, y + 1);
    }
    // Whatever the fill did not reach becomes product: the pixels that were on, and any off holes
    // they enclose.
    for (std::size_t i = 0; i < mask.on.size(); ++i) mask.on[i] = !reached[i];
    return mask;
}

// Nearest-neighbour sampling at pixel centres, clamped to the last row or column. Shrinking 4
// columns to 2 reads source column int(0.5 × 4 / 2) = 1 for x = 0 and int(1.5 × 2) = 3 for x = 1.
Mask Resized(const Mask& mask, int width, int height) {
    Mask out{width, height, std::vector<std::uint8_t>(std::size_t(width) * height)};
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            out.on[std::size_t(y) * width + x] =
                mask.at(std::min(mask.width - 1, int((x + 0.5) * mask.width / width)),
                        std::min(mask.height - 1, int((y + 0.5) * mask.height / height)));
    return out;
}

// Both masks are read up to a's size. An empty union counts as a perfect match, 1.0.
double IoU(const Mask& a, const Mask& b) {
    long long both = 0, either = 0;
    for (std::size_t i = 0; i < a.on.size(); ++i) {
        both += a.on[i] && b.on[i];
        either += a.on[i] || b.on[i];
    }
    return either == 0 ? 1.0 : double(both) / double(either);
}

// Each output pixel's centre is mapped back into `exact`, and anything falling outside it stays
// off. With scale 2 and offsetY 10, row 10 reads floor(0.5 / 2) = 0 and row 9 reads floor(−0.25) =
// −1, which is skipped.
Mask Placed(const Mask& exact, double scale, double offsetX, double offsetY, int width, int height) {
    Mask out{width, height, std::vector<std::uint8_t>(std::size_t(width) * height)};
    for (int y = 0; y < height; ++y) {
        const int sy = int(std::floor((y + 0.5 - offsetY) / scale));
        if (sy < 0 || sy >= exact.height) continue;
        for (int x = 0; x < width; ++x) {
            const int sx = int(std::floor((x + 0.5 - offsetX) / scale));
            if (sx >= 0 && sx < exact.width) out.on[std::size_t(y) * width + x] = exact.at(sx, sy);
        }
    }
    return out;
}

// Dilation by a square of side 2 × radius + 1, done in two passes: a horizontal one into `rows`,
// then a vertical one that reads `rows`. The inner loop stops as soon as the pixel is set.
Mask Grown(const Mask& mask, int radius) {
    Mask rows = mask;
    for (int y = 0; y < mask.height; ++y)
        for (int x = 0; x < mask.width; ++x)
            for (int d = -radius; d <= radius && !rows.at(x, y); ++d)
                if (x + d >= 0 && x + d < mask.width && mask.at(x + d, y)) rows.on[std::size_t(y) * mask.width + x] = 1;
    Mask out = rows;
    for (int y = 0; y < mask.height; ++y)
        for (int x = 0; x < mask.width; ++x)
            for (int d = -radius; d <= radius && !out.at(x, y); ++d)
                if (y + d >= 0 && y + d < mask.height && rows.at(x, y + d)) out.on[std::size_t(y) * mask.width + x] = 1;
    return out;
}

MaskBox BoxOf(const Mask& mask) {
    // Starts inverted, with x0 = width and x1 = 0, so an empty mask returns {width, height, 0, 0}.
    // x1 and y1 are exclusive.
    MaskBox box{mask.width, mask.height, 0, 0};
    for (int y = 0; y < mask.height; ++y)
        for (int x = 0; x < mask.width; ++x)
            if (mask.at(x, y)) {
                box.x0 = std::min(box.x0, x);
                box.y0 = std::min(box.y0, y);
                box.x1 = std::max(box.x1, x + 1);
                box.y1 = std::max(box.y1, y + 1);
            }
    return box;
}

}  // namespace zamo::test
