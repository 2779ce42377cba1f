#pragma once
// Opening source pictures: header first (size, orientation, pixel limit), then
// the pixels, upright, in 8-bit sRGB, optionally shrunk while decoding.

#include <cstdint>
#include <string>

#include <vips/vips8>

#include "engine/engine_error.h"

namespace zamo {

struct PictureHeader {
    int width = 0;   // upright size, after the EXIF orientation
    int height = 0;
    int orientation = 1;
    bool isJpeg = false;  // decodes at 1/2, 1/4 or 1/8 size on request
    bool isBmp = false;
    std::uint64_t fileBytes = 0;
    // The decoder holds the whole picture at once (BMP, progressive JPEG,
    // interlaced PNG, GIF, WebP, or a picture that must be turned) instead of
    // streaming it row by row.
    bool wholePicture = false;
    bool progressiveJpeg = false;  // also holds every DCT coefficient of the full size
};

// Reads only what is needed to know the picture's size. Refuses missing,
// empty, unknown and oversized files, and files far too small to hold the
// pixels they claim (even at the best compression their format allows): a
// stream that ends long before its pixels is a truncated or forged file.
Result<PictureHeader> ReadPictureHeader(const std::string& path);

// Decodes the picture: upright, sRGB, 8 bits per sample, 3 bands (4 with alpha).
// `jpegShrink` (1, 2, 4 or 8) lets a JPEG decode at a fraction of its size.
// The result is lazy for the streaming decoders: pixel errors surface when it
// is computed.
Result<vips::VImage> LoadPicture(const std::string& path, const PictureHeader& header,
                                 int jpegShrink = 1);

// How many pictures LoadPicture has decoded in this process, on every thread.
std::uint64_t PicturesDecoded();

// Bytes the decode of the picture takes at most, with `jpegShrink` for a JPEG.
std::uint64_t DecodeMemory(const PictureHeader& header, int jpegShrink = 1);

// The largest JPEG shrink-on-load factor that still leaves at least twice the
// target size for the final, high-quality resize, and at least one pixel on
// the picture's shorter side (the decoder aborts the process on an empty one).
int JpegShrinkFor(double shrinkNeeded, const PictureHeader& header);

// The error of a picture that is not there or is no file that can be read.
EngineError MissingPictureError();

// Maps an exception of the image library to the engine's error.
EngineError DecodeError();

}  // namespace zamo
