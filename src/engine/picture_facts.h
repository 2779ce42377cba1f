#pragma once
// What a marketplace asks of a picture file before it looks at the pixels:
// its size, format, file size, colour profile and frames, read from the
// file and its header without decoding the picture.

#include <cstdint>
#include <string>

#include "engine/engine_error.h"
#include "engine/icc_colour.h"

namespace zamo {

struct PictureFacts {
    int width = 0;  // upright, after the EXIF orientation
    int height = 0;
    std::string format;  // "jpeg", "png", "gif", "tiff", "webp" or "bmp"
    std::uint64_t fileBytes = 0;
    PictureColour colour;
    int frames = 1;  // more than one: an animated GIF or WebP
};

// The facts of the picture at `path`, or why it cannot be read (the same
// refusals as ReadPictureHeader: missing, empty, unknown, oversized, truncated).
Result<PictureFacts> ReadPictureFacts(const std::string& path);

}  // namespace zamo
