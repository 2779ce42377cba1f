#pragma once
// A picture rendered through a job to be looked at, and the file a run would
// write for it from the same render: plain pixels and results only, for
// windows that hold no image-library types.

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/decode_cache.h"
#include "engine/engine_error.h"
#include "engine/job_settings.h"
#include "engine/rgba_pixels.h"
#include "engine/size_budget.h"

namespace zamo {

class PreviewRender {
public:
    // The picture made as a run makes it (RenderPicture). Never throws: a
    // picture the memory cannot hold is this picture's error.
    static Result<PreviewRender> Make(const JobSettings& job, const std::string& sourcePath,
                                      RenderCaches* caches = nullptr);

    const RgbaPixels& pixels() const { return pixels_; }
    // Border or watermark left out, product cut off by the edge.
    const std::vector<EngineError>& layerErrors() const { return layerErrors_; }

    // The file a run would write for this render (EncodeRendered); `stop`
    // gives up between encodings. Never throws.
    Result<BudgetedEncoding> Encode(const JobSettings& job, const std::function<bool()>& stop = {}) const;

private:
    struct Canvas;
    std::shared_ptr<const Canvas> canvas_;
    RgbaPixels pixels_;
    std::vector<EngineError> layerErrors_;
};

// Only the job's first step, the picture loaded and fitted onto its canvas.
Result<RgbaPixels> FittedCanvasPixels(const JobSettings& job, const std::string& sourcePath);

}  // namespace zamo
