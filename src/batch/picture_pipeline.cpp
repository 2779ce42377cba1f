/*
 * Runs one picture through loading, fitting, rotation, blur and layers, then names and saves it. A
 * caller passes RenderPicture's canvas to SaveRendered at the path OutputPath builds; when caches
 * are given, loading and layering share them.
 */
#include "batch/picture_pipeline.h"

#include <filesystem>

#include "engine/ascii_case.h"
#include "engine/cimage_image.h"
#include "engine/compose_layers.h"
#include "engine/load_and_fit.h"
#include "engine/output_name.h"
#include "engine/rotate_pic.h"
#include "engine/save_picture.h"

namespace zamo {

Result<Rendered> RenderPicture(const JobSettings& job, const std::string& sourcePath, RenderCaches* caches) {
    Result<vips::VImage> fitted = LoadAndFit(job, sourcePath, caches ? &caches->source : nullptr);
    if (!fitted) return fitted.error();
    vips::VImage canvas = RotatePic(fitted.value(), job.rotationMode);
    // The blur goes through a Cimage round trip, and if the blurred Cimage comes back empty the
    // unblurred canvas is kept.
    if (job.blurAmount != 0) {
        Cimage pixels = CimageFromImage(canvas);
        pixels.FastBlur(job.blurAmount);
        if (!pixels.IsEmpty()) canvas = ImageFromCimage(pixels);
    }
    // A failed border or watermark does not fail the picture: its errors travel beside the canvas
    // as layerErrors.
    Composed composed = ComposeLayers(canvas, job, caches);
    return Rendered{composed.canvas, std::move(composed.errors)};
}

std::string OutputPath(const JobSettings& job, const std::string& sourcePath, int index) {
    const NamingRule rule{job.rename, job.renamePrefix, job.digits, job.outputFormat};
    return (std::filesystem::path(job.outputFolder) / OutputFileName(rule, sourcePath, index)).string();
}

std::optional<EngineError> SaveRendered(const JobSettings& job, const vips::VImage& canvas,
                                        const std::string& outputPath) {
    // The format is compared case-insensitively, so "BMP" and "bmp" both go to SaveBMP; every
    // other format goes to the encoder with the JPEG quality.
    if (ToLowerAscii(job.outputFormat) == "bmp") return SaveBMP(canvas, outputPath);
    return SaveWithEncoder(canvas, outputPath, job.outputFormat, job.jpegQuality);
}

}  // namespace zamo
