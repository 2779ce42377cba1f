#pragma once
// Opening source pictures: header first (size, orientation, pixel limit), then
// the pixels, upright, in 8-bit sRGB, optionally shrunk while decoding.

#include <string>

#include <vips/vips8>

#include "engine_error.h"

namespace zamo {

struct PictureHeader {
    int width = 0;   // upright size, after the EXIF orientation
    int height = 0;
    int orientation = 1;
    bool isJpeg = false;  // decodes at 1/2, 1/4 or 1/8 size on request
    bool isBmp = false;
};

// Reads only what is needed to know the picture's size. Refuses missing,
// empty, unknown and oversized files.
Result<PictureHeader> ReadPictureHeader(const std::string& path);

// Decodes the picture: upright, sRGB, 8 bits per sample, 3 bands (4 with alpha).
// `jpegShrink` (1, 2, 4 or 8) lets a JPEG decode at a fraction of its size.
// The result is lazy for the streaming decoders: pixel errors surface when it
// is computed.
Result<vips::VImage> LoadPicture(const std::string& path, const PictureHeader& header,
                                 int jpegShrink = 1);

// The largest JPEG shrink-on-load factor that still leaves at least twice the
// target size for the final, high-quality resize.
int JpegShrinkFor(double shrinkNeeded);

// Maps an exception of the image library to the engine's error.
EngineError DecodeError();

}  // namespace zamo
