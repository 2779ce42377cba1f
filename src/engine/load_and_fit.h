#pragma once
// First step of every picture: load the source and draw it, cropped or
// stretched, onto a white working canvas of the job's target size through the
// job's colour matrix.

#include <cstdint>
#include <string>
#include <vector>

#include <vips/vips8>

#include "engine/engine_error.h"
#include "engine/fit_geometry.h"
#include "engine/job_settings.h"
#include "engine/picture_loader.h"

namespace zamo {

class DecodeCache;

// Bytes one picture of the job takes at most while it is made and saved:
// the decode of the source and the working copies of the canvas. The error
// of a picture that cannot be made at all (unreadable, implausible, too large).
Result<std::uint64_t> PictureMemoryNeed(const JobSettings& job, const std::string& path);

// What is known of a picture for the outputs of `jobs` before its pixels are
// decoded: its header, the largest JPEG shrink that still serves every job
// (the smallest of their own; jobs whose canvas cannot be made do not count),
// and the bytes making every output from one decode takes at most. When no
// job's canvas can be made, the first one's error.
struct SourcePlan {
    PictureHeader header;
    int shrink = 1;
    bool several = false;  // more than one output reads the decode
    std::uint64_t memoryNeed = 0;
};
Result<SourcePlan> PlanSource(const std::vector<const JobSettings*>& jobs, const std::string& path);

// A source picture decoded once for one or more outputs.
struct DecodedSource {
    PictureHeader header;
    int shrink = 1;  // the JPEG shrink-on-load the pixels were decoded at
    vips::VImage image;
    std::string path;  // where it was decoded from, to decode a part again finer
};

// Decodes the picture once as planned. With several outputs the pixels are
// held in memory, so that each output reads them without decoding again.
// With `cache`, a picture decoded for the previous call at the same shrink is
// not decoded again.
Result<DecodedSource> DecodeSource(const SourcePlan& plan, const std::string& path, DecodeCache* cache = nullptr);
// PlanSource and DecodeSource.
Result<DecodedSource> DecodeSource(const std::vector<const JobSettings*>& jobs, const std::string& path,
                                   DecodeCache* cache = nullptr);

// Where a picture of `width` x `height` lands on the job's canvas, or why the
// canvas cannot be made.
Result<FitPlan> PlanCanvas(const JobSettings& job, int width, int height);

// The job's canvas from a decoded source, as 3-band 8-bit sRGB held in memory.
Result<vips::VImage> FitSource(const JobSettings& job, const DecodedSource& source);

// DecodeSource and FitSource for one job.
Result<vips::VImage> LoadAndFit(const JobSettings& job, const std::string& path, DecodeCache* cache = nullptr);

// Applies a colour matrix to 8-bit RGB or RGBA pixels, results limited to 0..255.
// Returns RGBA when the matrix uses or changes alpha, else RGB.
vips::VImage ApplyColorMatrix(const vips::VImage& image, const ColorMatrix& m);

}  // namespace zamo
