#pragma once
// Sharpening after a downscale: a resized product photo looks soft beside the
// shop's other pictures; an unsharp mask on lightness brings its edges back
// without colour fringes.

#include <vips/vips8>

namespace zamo {

enum SharpenLevel : int {
    kSharpenOff = 0,
    kSharpenMild = 1,
    kSharpenStrong = 2,
};

// The picture sharpened at `level`, still 8-bit sRGB with its bands; off
// gives the picture itself.
vips::VImage Sharpened(const vips::VImage& image, int level);

}  // namespace zamo
