#pragma once
// Which pixels of a product photo are product and which are its plain
// backdrop. Pixels in, alpha out: the rest of framing only reads the alpha,
// so another way of finding the product can take this one's place.

#include <vips/vips8>

namespace zamo {

// Pixels the mask is found on at most: finer adds time, not accuracy, since
// the soft edge is drawn again at the canvas' own scale.
inline constexpr double kMaskWorkingPixels = 0.35e6;

// The working scale of a picture of `width` x `height`: each mask pixel is
// the average of this many picture pixels along each side (1: the picture's own).
int MaskFactor(int width, int height);

// The product mask of `picture` (8-bit sRGB, with or without alpha) at its
// working scale, floor(width / f) x floor(height / f) for f = MaskFactor: one
// 8-bit band, 255 product, 0 backdrop. A 3-band 8-bit picture held in memory
// is read where it lies. The backdrop is what can be reached from the
// picture's border stepping from neighbour to neighbour, each within
// `tolerance` levels of a colour that follows the way slowly and looking like
// the backdrop (its hue, lighter or in shadow); regions enclosed by the product
// stay product, and specks far smaller than the product are dropped.
vips::VImage ProductMask(const vips::VImage& picture, int tolerance);

}  // namespace zamo
