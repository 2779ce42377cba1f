#pragma once
// The framing step between loading and fitting: a job that frames its
// product hands the fitting step the framed picture in place of the source.

#include <cstdint>
#include <vector>

#include "engine/engine_error.h"
#include "engine/job_settings.h"
#include "engine/load_and_fit.h"

namespace zamo {

struct FramedSource {
    DecodedSource source;
    std::vector<EngineError> warnings;  // for the error log; the picture is still made
};

// Without job.frame.frameProduct, the source itself. Else the framed picture,
// made at the job's canvas size so that fitting keeps it as it is: a square
// canvas where the size preset follows the picture's shape, the preset's own
// where it has one. Its side is the product's at the size it was
// photographed, for the presets that keep the picture's own size.
//
// The picture is decoded at the shrink the job would use without framing. A
// product so small in it that the decode would have to be enlarged is read
// again from the source's file at the next finer shrink.
Result<FramedSource> FrameSource(const JobSettings& job, const DecodedSource& source);

// Bytes framing a picture decoded at `shrink` takes beside the decode itself:
// the decode held in memory (read once for the mask and once for the
// product), the mask's working arrays, and the finer decode of a small product.
std::uint64_t FramingMemory(const PictureHeader& header, int shrink);

}  // namespace zamo
