#pragma once
// One picture of a job, from source file to output file: the same steps for
// the live preview and for a run.

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include <vips/vips8>

#include "engine/decode_cache.h"
#include "engine/engine_error.h"
#include "engine/job_settings.h"
#include "engine/load_and_fit.h"
#include "engine/size_budget.h"

namespace zamo {

struct Rendered {
    vips::VImage canvas;
    std::vector<EngineError> layerErrors;  // product cut off by the edge, border or watermark left out
};

// Builds the processed picture in the fixed order: scale and fit, turn or
// mirror, blur, then border and watermarks (which are never turned or blurred).
// With `caches`, pictures decoded for an earlier call are not decoded again.
Result<Rendered> RenderPicture(const JobSettings& job, const std::string& sourcePath,
                               RenderCaches* caches = nullptr);
// The same from a source decoded once for several outputs.
Result<Rendered> RenderFromSource(const JobSettings& job, const DecodedSource& source,
                                  RenderCaches* caches = nullptr);

// The output file of a rendered picture in the job's format, within the
// job's budget (maxKB) when it has one: for JPG, WEBP and AVIF the highest
// quality up to the job's that fits, PNG at its strongest compression, other
// formats as they come. When nothing fits, `bytes` is empty. When `stop`
// answers true before an encoding, the search ends with an error instead (the
// live preview gives up a figure nobody waits for any more).
Result<BudgetedEncoding> EncodeRendered(const JobSettings& job, const vips::VImage& canvas,
                                        const std::function<bool()>& stop = {});

// The error of an output that does not fit the job's budget.
EngineError OverBudgetError(const JobSettings& job, const BudgetedEncoding& encoding);

// Saves a rendered picture to `outputPath` in the job's format, within its budget.
std::optional<EngineError> SaveRendered(const JobSettings& job, const vips::VImage& canvas,
                                        const std::string& outputPath);

}  // namespace zamo
