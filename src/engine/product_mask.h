#pragma once
// Which pixels of a product photo are product and which are its plain
// backdrop. Pixels in, alpha out: the rest of framing only reads the alpha,
// so another way of finding the product can take this one's place.

#include <vips/vips8>

namespace zamo {

// Pixels the mask is found on at most: finer adds time, not accuracy.
inline constexpr double kMaskWorkingPixels = 1.0e6;

// The product mask of `picture` (8-bit sRGB, with or without alpha) at a
// working scale of about kMaskWorkingPixels (never enlarged): one 8-bit band,
// 255 product, 0 backdrop. The backdrop is what can be reached from the
// picture's border stepping from neighbour to neighbour, each within
// `tolerance` levels of a colour that follows the way slowly and looking like
// the backdrop (its hue, lighter or in shadow); regions enclosed by the product
// stay product, and specks far smaller than the product are dropped.
vips::VImage ProductMask(const vips::VImage& picture, int tolerance);

}  // namespace zamo
