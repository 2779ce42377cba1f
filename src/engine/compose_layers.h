#pragma once
// Last drawing step of every picture: the border frame, then the image
// watermark, then the text watermark, each over what lies below.

#include <vector>

#include <vips/vips8>

#include "engine/decode_cache.h"
#include "engine/engine_error.h"
#include "engine/job_settings.h"

namespace zamo {

struct Composed {
    vips::VImage canvas;              // 3-band 8-bit sRGB, in memory
    std::vector<EngineError> errors;  // layers that could not be drawn
};

// A layer that cannot be drawn is reported and left out; the others still are.
// With `caches`, a layer picture decoded for an earlier call is not decoded again.
Composed ComposeLayers(const vips::VImage& canvas, const JobSettings& job, RenderCaches* caches = nullptr);

}  // namespace zamo
