#pragma once
// Moving pictures between the image library and Cimage's bitmap.

#include <string>

#include <vips/vips8>

#include "engine/cimage.h"

namespace zamo {

// A 32-bit Cimage (fourth byte 0) of an 8-bit sRGB picture, meant for the
// 3-band pictures of the engine. A 1- or 2-band picture is taken as grey; an
// alpha band is flattened onto white, as the engine does everywhere else.
// Returns an empty Cimage when the picture cannot be computed (a decode error
// of a lazily loaded file surfaces here) or is too large.
Cimage CimageFromImage(const vips::VImage& rgb);

// A 3-band 8-bit sRGB picture held in memory, top row first. An 8-bit grey
// Cimage gives equal red, green and blue. An empty Cimage gives a null VImage
// (is_null()). Throws std::bad_alloc when the memory cannot be had.
vips::VImage ImageFromCimage(const Cimage& picture);

// Loads a picture file through the engine's loader (upright, sRGB, at its own
// size) into `picture` as 32 bits per pixel. When the file is missing or
// cannot be read, `picture` is left as it was and false is returned.
bool LoadPictureFormFile(Cimage& picture, const std::string& path);

}  // namespace zamo
