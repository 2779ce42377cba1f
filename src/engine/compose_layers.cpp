/*
 * Draws the border, then the image watermark, then the text watermark onto a 3-band canvas, each
 * step replacing the canvas in place. Layer pictures come from LoadLayer, through a DecodeCache
 * when one is given, as RGBA in memory. Over blends only the overlapping area and pastes it back
 * into the canvas. A layer that fails adds an EngineError and is skipped. A library exception
 * anywhere returns the untouched input.
 */
#include "engine/compose_layers.h"

#include <algorithm>
#include <cmath>

#include "engine/load_and_fit.h"
#include "engine/picture_loader.h"
#include "engine/text_render.h"
#include "engine/watermark_position.h"

namespace zamo {
using vips::VImage;

namespace {

// A layer file as RGBA at its own size, or why it cannot be read. The cache
// keeps it as RGBA, so a layer drawn again is neither decoded nor copied again.
Result<VImage> LoadLayer(const std::string& path, FailedStep step, DecodeCache* cache) {
    auto decode = [&]() -> Result<VImage> {
        Result<PictureHeader> header = ReadPictureHeader(path);
        if (!header) return header.error();
        Result<VImage> image = LoadPicture(path, header.value());
        // Errors and pictures that are not 3-band pass through unchanged; a 3-band picture gets an
        // opaque alpha band of 255.
        if (!image || image.value().bands() != 3) return image;
        return image.value().bandjoin_const({255.0});
    };
    // Layers are always decoded at full size, so the cache key uses shrink 1.
    Result<VImage> image = cache ? cache->Load(path, 1, decode) : decode();
    if (!image) {
        EngineError e = image.error();
        // The error is relabelled with the layer's step, so the log names the border or the
        // watermark.
        e.step = step;
        return e;
    }
    try {
        // Pixels are copied into memory here, so a lazy decode error surfaces now and is reported
        // with this layer's step.
        return image.value().copy_memory();
    } catch (const vips::VError&) {
        vips_error_clear();
        EngineError e = DecodeError();
        e.step = step;
        return e;
    }
}

// `layer` (RGBA) laid over `canvas` (RGB) with its top-left corner at x, y;
// whatever falls outside the canvas is cut off. Only the covered area is blended.
VImage Over(const VImage& canvas, const VImage& layer, int x, int y) {
    // Example: a 800 x 600 canvas and a 200 x 100 layer at (-50, 550) give left 0, top 550, right
    // 150 and bottom 600, so a 150 x 50 area is blended, taken from the layer at (50, 0).
    const int left = std::max(0, x), top = std::max(0, y);
    const int right = std::min(canvas.width(), x + layer.width());
    const int bottom = std::min(canvas.height(), y + layer.height());
    // A layer lying wholly off the canvas leaves it unchanged.
    if (right <= left || bottom <= top) return canvas;
    const VImage part = layer.extract_area(left - x, top - y, right - left, bottom - top);
    const VImage under = canvas.extract_area(left, top, right - left, bottom - top);
    // The canvas patch gets an opaque alpha so the result of the OVER blend stays opaque. The
    // alpha is then dropped and the bands cast to 8 bits to match the canvas.
    const VImage blended = under.bandjoin_const({255.0})
                               .composite2(part, VIPS_BLEND_MODE_OVER)
                               .extract_band(0, VImage::option()->set("n", 3))
                               .cast(VIPS_FORMAT_UCHAR);
    return canvas.insert(blended, left, top);
}

VImage StretchTo(const VImage& layer, int width, int height) {
    if (layer.width() == width && layer.height() == height) return layer;
    // Premultiplying keeps the colours of transparent pixels from bleeding into visible edges
    // during resampling.
    const VImage premultiplied = layer.premultiply();
    // The horizontal and vertical scales are separate, so the layer is stretched, not fitted.
    VImage out = premultiplied.resize(double(width) / layer.width(),
                                      VImage::option()
                                          ->set("vscale", double(height) / layer.height())
                                          ->set("kernel", VIPS_KERNEL_LANCZOS3))
                     .unpremultiply()
                     .cast(VIPS_FORMAT_UCHAR);
    // Rounding in the resize can miss the size by a pixel; embed with copied edges brings it to
    // exactly width x height.
    if (out.width() != width || out.height() != height)
        out = out.embed(0, 0, width, height, VImage::option()->set("extend", VIPS_EXTEND_COPY));
    return out;
}

void DrawBorder(VImage& canvas, const JobSettings& job, std::vector<EngineError>& errors, DecodeCache* cache) {
    if (!HasBorder(job)) return;
    Result<VImage> border = LoadLayer(job.borderFile, FailedStep::Border, cache);
    if (!border) {
        errors.push_back(border.error());
        return;
    }
    // The border is stretched to the whole canvas and placed at its corner.
    canvas = Over(canvas, StretchTo(border.value(), canvas.width(), canvas.height()), 0, 0);
}

void DrawImageWatermark(VImage& canvas, const JobSettings& job, std::vector<EngineError>& errors,
                        DecodeCache* cache) {
    if (!job.imageWatermark || job.watermarkImage.empty()) return;
    Result<VImage> mark = LoadLayer(job.watermarkImage, FailedStep::Watermark, cache);
    if (!mark) {
        errors.push_back(mark.error());
        return;
    }
    // Example: a 200 x 80 mark at imageScale 0.5 is 100 x 40.
    const SizeF size{mark.value().width() * double(job.imageScale), mark.value().height() * double(job.imageScale)};
    // The image watermark is positioned with a centre anchor, while the text uses a top-left one.
    const PointD at = WatermarkOrigin(job.imagePosition, {double(canvas.width()), double(canvas.height())}, size,
                                      {job.imagePosX, job.imagePosY}, Anchor::Centre);
    const int w = RoundHalfEven(size.width);
    const int h = RoundHalfEven(size.height);
    // A scale that rounds to zero pixels draws nothing and reports nothing.
    if (w <= 0 || h <= 0) return;
    // The watermark's colour matrix touches only the stretched mark, not the canvas.
    const VImage layer = ApplyColorMatrix(StretchTo(mark.value(), w, h), job.watermarkMatrix);
    canvas = Over(canvas, layer, RoundHalfEven(at.x), RoundHalfEven(at.y));
}

// A coordinate far outside any canvas stays far outside once it is an int.
int PixelCoordinate(double v) { return RoundHalfEven(std::clamp(v, -1e9, 1e9)); }

// Only the part of the text that lands on the canvas is rendered: a text
// wider than any picture (or than a drawing surface can be) is cut at the
// canvas's edges like every other layer.
void DrawTextWatermark(VImage& canvas, const JobSettings& job, std::vector<EngineError>& errors) {
    if (!job.textWatermark || job.watermarkText.empty()) return;
    const double pixelSize = PointsToPixels(job.textSize);
    const TextWindow box = MeasureTextLine(job.watermarkText, job.fontName, pixelSize);
    // Text that measures empty draws nothing and reports nothing.
    if (box.width <= 0 || box.height <= 0) return;
    const PointD at = WatermarkOrigin(job.textPosition, {double(canvas.width()), double(canvas.height())},
                                      {double(box.width), double(box.height)}, {job.textPosX, job.textPosY},
                                      Anchor::TopLeft);
    const int x = PixelCoordinate(at.x), y = PixelCoordinate(at.y);
    // The sums are done in long so that x plus the text width cannot overflow an int.
    const long left = std::max<long>(0, x), top = std::max<long>(0, y);
    const long right = std::min<long>(canvas.width(), long(x) + box.width);
    const long bottom = std::min<long>(canvas.height(), long(y) + box.height);
    if (right <= left || bottom <= top) return;
    // Example: 3000-pixel-wide text at x = -500 on a 1000-pixel canvas gives a window starting 500
    // pixels into the text, 1000 wide.
    const TextWindow visible{int(left - x), int(top - y), int(right - left), int(bottom - top)};
    const TextMask text = RenderTextPart(job.watermarkText, job.fontName, pixelSize, visible);
    // Empty coverage means the text could not be rendered, and it is reported as out of memory.
    if (text.coverage.empty()) {
        errors.push_back({FailedStep::Watermark, kOutOfMemory, "文字水印无法绘制"});
        return;
    }
    // new_from_memory wraps the coverage bytes without copying them, so the canvas is copied into
    // memory before `text` goes out of scope.
    const VImage coverage = VImage::new_from_memory(const_cast<std::uint8_t*>(text.coverage.data()),
                                                    text.coverage.size(), text.width, text.height, 1,
                                                    VIPS_FORMAT_UCHAR);
    // Example: 0x0000FF gives red 255, green 0, blue 0.
    const std::uint32_t c = job.textColor;  // red in the low byte
    // The constant colour image has the coverage's size, and the coverage becomes its alpha band.
    const VImage ink = coverage.new_from_image({double(c & 0xFF), double((c >> 8) & 0xFF), double((c >> 16) & 0xFF)})
                           .copy(VImage::option()->set("interpretation", VIPS_INTERPRETATION_sRGB))
                           .bandjoin(coverage);
    canvas = Over(canvas, ink, int(left), int(top)).copy_memory();
}

}  // namespace

Composed ComposeLayers(const VImage& input, const JobSettings& job, RenderCaches* caches) {
    Composed result{input, {}};
    try {
        DrawBorder(result.canvas, job, result.errors, caches ? &caches->border : nullptr);
        DrawImageWatermark(result.canvas, job, result.errors, caches ? &caches->watermark : nullptr);
        DrawTextWatermark(result.canvas, job, result.errors);
        // Computing the canvas into memory makes any lazy failure throw inside this try.
        result.canvas = result.canvas.copy_memory();
    } catch (const vips::VError&) {
        vips_error_clear();
        result.errors.push_back({FailedStep::Watermark, kInvalidParameter, "图层无法绘制"});
        // On a library error every layer is dropped and the input is returned, keeping the errors
        // already collected.
        result.canvas = input;
    }
    return result;
}

}  // namespace zamo
