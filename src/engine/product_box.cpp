#include "engine/product_box.h"

#include <algorithm>
#include <bit>

namespace zamo {

namespace {

// Product along an edge counts from this share of the edge's length: a few
// pixels there are blur or JPEG blocks, not a product cut off.
constexpr double kTouchShare = 0.02;

}  // namespace

ProductBox FindProductBox(const std::vector<std::uint8_t>& alpha, int width, int height) {
    ProductBox box{width, height, 0, 0, 0, 0};
    int left = 0, top = 0, right = 0, bottom = 0;
    long long product = 0;
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            if (alpha[std::size_t(y) * width + x] == 0) continue;
            ++product;
            box.x0 = std::min(box.x0, x);
            box.y0 = std::min(box.y0, y);
            box.x1 = std::max(box.x1, x + 1);
            box.y1 = std::max(box.y1, y + 1);
            left += x == 0;
            right += x == width - 1;
            top += y == 0;
            bottom += y == height - 1;
        }
    }
    if (product == 0) return {};
    box.productShare = double(product) / (double(width) * height);
    if (left > kTouchShare * height) box.touched |= kSideLeft;
    if (right > kTouchShare * height) box.touched |= kSideRight;
    if (top > kTouchShare * width) box.touched |= kSideTop;
    if (bottom > kTouchShare * width) box.touched |= kSideBottom;
    return box;
}

int TouchedSideCount(unsigned touched) { return std::popcount(touched); }

}  // namespace zamo
