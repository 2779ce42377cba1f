#pragma once
// One picture of a job, from source file to output file: the same steps for
// the live preview and for a run.

#include <optional>
#include <string>
#include <vector>

#include <vips/vips8>

#include "engine/decode_cache.h"
#include "engine/engine_error.h"
#include "engine/job_settings.h"

namespace zamo {

struct Rendered {
    vips::VImage canvas;
    std::vector<EngineError> layerErrors;  // border or watermark left out
};

// Builds the processed picture in the fixed order: scale and fit, turn or
// mirror, blur, then border and watermarks (which are never turned or blurred).
// With `caches`, pictures decoded for an earlier call are not decoded again.
Result<Rendered> RenderPicture(const JobSettings& job, const std::string& sourcePath,
                               RenderCaches* caches = nullptr);

// The output path of list entry `index` in the job's output folder.
std::string OutputPath(const JobSettings& job, const std::string& sourcePath, int index);

// Saves a rendered picture to `outputPath` in the job's format.
std::optional<EngineError> SaveRendered(const JobSettings& job, const vips::VImage& canvas,
                                        const std::string& outputPath);

}  // namespace zamo
