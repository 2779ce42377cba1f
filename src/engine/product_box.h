#pragma once
// The product's place in a mask: its bounding box and the picture edges it
// touches. Plain arithmetic on the mask's bytes.

#include <cstdint>
#include <vector>

namespace zamo {

enum PictureSide : unsigned {
    kSideLeft = 1,
    kSideTop = 2,
    kSideRight = 4,
    kSideBottom = 8,
};

struct ProductBox {
    int x0 = 0, y0 = 0, x1 = 0, y1 = 0;  // x1 and y1 one past the last product pixel
    unsigned touched = 0;                // PictureSide bits
    double productShare = 0;             // of all pixels
    bool empty() const { return x1 <= x0 || y1 <= y0; }
    int width() const { return x1 - x0; }
    int height() const { return y1 - y0; }
};

// `alpha` holds width x height bytes, product where non-zero. A side counts as
// touched when product covers more than a sliver of its outermost line.
ProductBox FindProductBox(const std::vector<std::uint8_t>& alpha, int width, int height);

// The number of PictureSide bits set.
int TouchedSideCount(unsigned touched);

}  // namespace zamo
