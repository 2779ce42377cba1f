#pragma once
// First step of every picture: load the source and draw it, cropped or
// stretched, onto a white working canvas of the job's target size through the
// job's colour matrix.

#include <cstdint>
#include <string>

#include <vips/vips8>

#include "engine/engine_error.h"
#include "engine/job_settings.h"

namespace zamo {

class DecodeCache;

// Bytes one picture of the job takes at most while it is made and saved:
// the decode of the source and the working copies of the canvas. The error
// of a picture that cannot be made at all (unreadable, implausible, too large).
Result<std::uint64_t> PictureMemoryNeed(const JobSettings& job, const std::string& path);

// The canvas as 3-band 8-bit sRGB, held in memory. With `cache`, a picture
// decoded for the previous call at the same shrink is not decoded again.
Result<vips::VImage> LoadAndFit(const JobSettings& job, const std::string& path, DecodeCache* cache = nullptr);

// Applies a colour matrix to 8-bit RGB or RGBA pixels, results limited to 0..255.
// Returns RGBA when the matrix uses or changes alpha, else RGB.
vips::VImage ApplyColorMatrix(const vips::VImage& image, const ColorMatrix& m);

}  // namespace zamo
