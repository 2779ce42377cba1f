#pragma once
// One picture of a job, from source file to output file: the same steps for
// the live preview and for a run.

#include <optional>
#include <string>

#include <vips/vips8>

#include "engine_error.h"
#include "job_settings.h"

namespace zamo {

// Builds the processed picture: scale and fit onto the canvas, then the later
// drawing steps in their fixed order.
Result<vips::VImage> RenderPicture(const JobSettings& job, const std::string& sourcePath);

// The output path of list entry `index` in the job's output folder.
std::string OutputPath(const JobSettings& job, const std::string& sourcePath, int index);

// Saves a rendered picture to `outputPath` in the job's format.
std::optional<EngineError> SaveRendered(const JobSettings& job, const vips::VImage& canvas,
                                        const std::string& outputPath);

}  // namespace zamo
