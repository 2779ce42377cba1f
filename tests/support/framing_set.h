#pragma once
// The product-framing test set (tests/data/framing, drawn by
// scripts/draw-framing-set.sh): product photos on several backdrops, each
// with the product's exact outline, and the measures taken on them.

#include <cstdint>
#include <string>
#include <vector>

#include <vips/vips8>

namespace zamo::test {

struct FramingCase {
    std::string name;     // "mug-offwhite"
    std::string picture;  // full paths
    std::string mask;
};

// Every picture of the set in `folder`: each scene on each backdrop, both sizes.
std::vector<FramingCase> FramingSet(const std::string& folder);

// A two-valued mask, row by row.
struct Mask {
    int width = 0;
    int height = 0;
    std::vector<std::uint8_t> on;
    bool at(int x, int y) const { return on[std::size_t(y) * width + x] != 0; }
};

// The exact outline from its file: product where the alpha is at least half,
// with the regions the product encloses counted as product.
Mask ExactMask(const std::string& path);
// Non-zero pixels of the first band.
Mask MaskOf(const vips::VImage& image);
// Nearest-neighbour resampling to `width` x `height`.
Mask Resized(const Mask& mask, int width, int height);
double IoU(const Mask& a, const Mask& b);

// The exact mask carried onto a canvas where canvas = source * scale + offset.
Mask Placed(const Mask& exact, double scale, double offsetX, double offsetY, int width, int height);
// Every pixel within `radius` (a square) of a pixel of the mask.
Mask Grown(const Mask& mask, int radius);

struct MaskBox {
    int x0 = 0, y0 = 0, x1 = 0, y1 = 0;  // x1, y1 one past the last
};
MaskBox BoxOf(const Mask& mask);

}  // namespace zamo::test
