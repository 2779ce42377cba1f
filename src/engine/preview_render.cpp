/*
 * Wraps the render pipeline for windows. Make renders once, keeps the library image behind an
 * opaque shared canvas, and hands out RGBA pixels and layer errors. Encode later encodes that same
 * kept canvas, so the file matches what was shown. All three entry points turn any std::exception
 * into an out-of-memory draw error after clearing the library's error.
 */
#include "engine/preview_render.h"

#include <exception>

#include "engine/load_and_fit.h"
#include "engine/picture_pipeline.h"
#include "engine/pixels_out.h"

namespace zamo {

// Defined only here, so the header names no vips type; held through a shared pointer, so copies of
// a render share one image.
struct PreviewRender::Canvas {
    vips::VImage image;
};

namespace {

EngineError OutOfMemory(const char* what) { return EngineError{FailedStep::Draw, kOutOfMemory, what}; }

}  // namespace

Result<PreviewRender> PreviewRender::Make(const JobSettings& job, const std::string& sourcePath, RenderCaches* caches) {
    try {
        Result<Rendered> rendered = RenderPicture(job, sourcePath, caches);
        if (!rendered) return rendered.error();
        Result<RgbaPixels> pixels = PixelsOut(rendered.value().canvas);
        if (!pixels) return pixels.error();
        PreviewRender render;
        render.canvas_ = std::make_shared<const Canvas>(Canvas{rendered.value().canvas});
        render.pixels_ = std::move(pixels.value());
        render.layerErrors_ = std::move(rendered.value().layerErrors);
        return render;
    } catch (const std::exception&) {
        // vips::VError is one of these; its message stays in the library until cleared.
        vips_error_clear();
        return OutOfMemory("预览无法生成");
    }
}

Result<BudgetedEncoding> PreviewRender::Encode(const JobSettings& job, const std::function<bool()>& stop) const {
    try {
        return EncodeRendered(job, canvas_->image, stop);
    } catch (const std::exception&) {
        vips_error_clear();
        return OutOfMemory("内存不足");
    }
}

// Shows the picture as LoadAndFit leaves it, before any of RenderPicture's later steps.
Result<RgbaPixels> FittedCanvasPixels(const JobSettings& job, const std::string& sourcePath) {
    try {
        const Result<vips::VImage> canvas = LoadAndFit(job, sourcePath);
        if (!canvas) return canvas.error();
        return PixelsOut(canvas.value());
    } catch (const std::exception&) {
        vips_error_clear();
        return OutOfMemory("预览无法生成");
    }
}

}  // namespace zamo
