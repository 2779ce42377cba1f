#include "engine/product_frame.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <memory>

#include <glib.h>

#include "engine/picture_loader.h"
#include "engine/product_box.h"
#include "engine/product_mask.h"

namespace zamo {
using vips::VImage;

namespace {

// A product under this share of the picture is the backdrop's own unevenness.
constexpr double kLeastProductShare = 0.001;
// A backdrop under this share of the picture is no backdrop at all.
constexpr double kLeastBackdropShare = 0.01;
// The mask's edge at canvas scale: blurred this much, it blends over 1 to 2 pixels.
constexpr double kEdgeSigma = 0.6;
// Canvas pixels kept around the product box, so the soft edge is not cut,
// and the further canvas pixels the resampling kernel reads (Lanczos 3).
constexpr int kEdgePad = 3;
constexpr int kKernelReach = 3;
// The optional shadow: how dark at its middle, and its size beside the product's.
constexpr double kShadowDarkness = 0.28;
constexpr double kShadowWidth = 0.42;   // half width, in product widths
constexpr double kShadowHeight = 0.05;  // half height, in product heights

EngineError NoProduct(const std::string& why) {
    return {FailedStep::Frame, kInvalidParameter, "未找到商品主体:" + why};
}

std::string SideNames(unsigned touched) {
    static const std::pair<unsigned, const char*> names[] = {
        {kSideLeft, "左边"}, {kSideTop, "上边"}, {kSideRight, "右边"}, {kSideBottom, "下边"}};
    std::string text;
    for (const auto& [side, name] : names)
        if (touched & side) text += (text.empty() ? "" : "、") + std::string(name);
    return text;
}

std::vector<std::uint8_t> Bytes(const VImage& image) {
    std::size_t size = 0;
    std::unique_ptr<std::uint8_t, decltype(&g_free)> bytes(static_cast<std::uint8_t*>(image.write_to_memory(&size)),
                                                           &g_free);
    return {bytes.get(), bytes.get() + size};
}

std::vector<double> ColorBands(std::uint32_t color) {
    return {double(color & 0xFF), double((color >> 8) & 0xFF), double((color >> 16) & 0xFF)};
}

// The backdrop colour under the product, darkened by a soft shadow at its foot.
VImage Backdrop(int width, int height, const std::vector<double>& color, bool shadow, const BoxF& product) {
    VImage plain = VImage::black(width, height).new_from_image(color);
    if (!shadow) return plain.copy(VImage::option()->set("interpretation", VIPS_INTERPRETATION_sRGB));
    const double rx = std::max(2.0, kShadowWidth * product.width);
    const double ry = std::max(2.0, kShadowHeight * product.height);
    const double cx = product.x + product.width / 2;
    const double cy = product.y + product.height;
    VImage xy = VImage::xyz(width, height);
    VImage dx = (xy[0] - cx) / rx;
    VImage dy = (xy[1] - cy) / ry;
    VImage inside = (dx * dx + dy * dy).relational_const(VIPS_OPERATION_RELATIONAL_LESSEQ, {1.0});
    VImage shade = inside.gaussblur(ry / 2) * (kShadowDarkness / 255.0);
    return (plain.cast(VIPS_FORMAT_FLOAT) * (1 - shade))
        .round(VIPS_OPERATION_ROUND_RINT)
        .cast(VIPS_FORMAT_UCHAR)
        .copy(VImage::option()->set("interpretation", VIPS_INTERPRETATION_sRGB));
}

// The product's outline (the mask's half-way line) drawn in magenta, a colour
// product photos seldom have along their edge.
VImage Outlined(const VImage& canvas, const VImage& alpha) {
    const VImage inside = alpha.relational_const(VIPS_OPERATION_RELATIONAL_MORE, {127.0});
    // A morphology mask: 255 must be set, 128 does not matter.
    const VImage cross = VImage::new_matrixv(3, 3, 128.0, 255.0, 128.0, 255.0, 255.0, 255.0, 128.0, 255.0, 128.0);
    const VImage edge = inside.boolean(inside.erode(cross), VIPS_OPERATION_BOOLEAN_EOR);
    return edge.ifthenelse(std::vector<double>{255, 0, 255}, canvas).cast(VIPS_FORMAT_UCHAR).copy_memory();
}

}  // namespace

FramePlacement PlaceProduct(const BoxF& product, int canvasWidth, int canvasHeight, int fillPercent, int anchor) {
    const double fill = fillPercent / 100.0;
    const double scale = fill * std::min(canvasWidth / product.width, canvasHeight / product.height);
    const double width = product.width * scale;
    const double height = product.height * scale;
    const double x = (canvasWidth - width) / 2;
    const double y =
        anchor == kAnchorBottom ? canvasHeight * (1 - (1 - fill) / 2) - height : (canvasHeight - height) / 2;
    return {scale, x - product.x * scale, y - product.y * scale};
}

VImage ThreeBandRgb(const VImage& picture, std::uint32_t backgroundColor) {
    const std::vector<double> background = ColorBands(backgroundColor);
    VImage image = picture;
    if (image.bands() == 2 || image.bands() == 4) {
        const std::vector<double> under = image.bands() == 2 ? std::vector<double>{background[0]} : background;
        image = image.flatten(VImage::option()->set("background", under));
    }
    if (image.bands() < 3) image = VImage::bandjoin({image, image, image});
    return image.cast(VIPS_FORMAT_UCHAR);
}

Result<FoundProduct> FindProduct(const VImage& picture, const FrameSettings& settings) {
    try {
        // Read twice (for the mask, then for the product), so held in memory:
        // a streaming decode reads once, top to bottom.
        const VImage source = ThreeBandRgb(picture, settings.backgroundColor).copy_memory();
        const VImage mask = ProductMask(source, settings.backgroundTolerance);
        const ProductBox box = FindProductBox(Bytes(mask), mask.width(), mask.height());
        if (box.empty() || box.productShare < kLeastProductShare) return NoProduct("整张图片都像背景");
        if (box.productShare > 1 - kLeastBackdropShare) return NoProduct("找不到背景");
        if (TouchedSideCount(box.touched) == 4) return NoProduct("商品碰到了图片的四边");
        // Mask pixels to picture pixels. The backdrop stops growing at the
        // first pixel clearly off its colour, so the outermost product pixels
        // are on average half covered: the box's edges lie half a pixel in.
        const int f = MaskFactor(source.width(), source.height());
        const BoxF inMask{box.x0 + 0.5, box.y0 + 0.5, std::max(1.0, box.width() - 1.0),
                          std::max(1.0, box.height() - 1.0)};
        return FoundProduct{
            source, mask, f, {inMask.x * f, inMask.y * f, inMask.width * f, inMask.height * f}, box.touched};
    } catch (const vips::VError&) {
        vips_error_clear();
        return DecodeError();
    }
}

Result<FramedPicture> FrameFound(const FoundProduct& found, const FrameSettings& settings, int canvasWidth,
                                 int canvasHeight) {
    try {
        const BoxF& product = found.box;
        const int f = found.factor;
        const FramePlacement at =
            PlaceProduct(product, canvasWidth, canvasHeight, settings.fillPercent, settings.productAnchor);
        const BoxF onCanvas{product.x * at.scale + at.offsetX, product.y * at.scale + at.offsetY,
                            product.width * at.scale, product.height * at.scale};

        // Only the product's part of the picture is scaled: its box, widened
        // for the soft edge and the resampling kernel, on whole mask pixels so
        // that picture and mask are cut at the same place.
        const double pad = (kEdgePad + kKernelReach) / at.scale;
        auto snapDown = [&](double v) { return std::max(0, int(std::floor(v / f)) * f); };
        auto snapUp = [&](double v, int limit) { return std::min(limit, int(std::ceil(v / f)) * f); };
        const int x0 = snapDown(product.x - pad), y0 = snapDown(product.y - pad);
        const int x1 = snapUp(product.x + product.width + pad, std::min(found.mask.width() * f, found.picture.width()));
        const int y1 =
            snapUp(product.y + product.height + pad, std::min(found.mask.height() * f, found.picture.height()));
        const VImage scaled = found.picture.extract_area(x0, y0, x1 - x0, y1 - y0)
                                  .resize(at.scale, VImage::option()->set("kernel", VIPS_KERNEL_LANCZOS3));
        VImage alpha = found.mask.extract_area(x0 / f, y0 / f, (x1 - x0) / f, (y1 - y0) / f)
                           .resize(at.scale * f, VImage::option()->set("kernel", VIPS_KERNEL_LINEAR));
        alpha = alpha.relational_const(VIPS_OPERATION_RELATIONAL_MORE, {127.0})
                    .gaussblur(kEdgeSigma, VImage::option()->set("precision", VIPS_PRECISION_FLOAT)) /
                255.0;

        // Where the scaled part lands, and what of it is on the canvas.
        int x = int(std::lround(x0 * at.scale + at.offsetX));
        int y = int(std::lround(y0 * at.scale + at.offsetY));
        int left = std::max(0, -x), top = std::max(0, -y);
        const int width = std::min({scaled.width(), alpha.width(), canvasWidth - x}) - left;
        const int height = std::min({scaled.height(), alpha.height(), canvasHeight - y}) - top;
        x += left;
        y += top;

        /* Blend the product over the backdrop through the soft mask: where the
         * mask is 0 the backdrop stays exactly its colour. */
        const VImage backdrop =
            Backdrop(canvasWidth, canvasHeight, ColorBands(settings.backgroundColor), settings.keepShadow, onCanvas);
        const VImage under = backdrop.extract_area(x, y, width, height);
        const VImage a = alpha.extract_area(left, top, width, height);
        const VImage over = scaled.extract_area(left, top, width, height);
        const VImage blended = (over * a + under * (1 - a)).round(VIPS_OPERATION_ROUND_RINT).cast(VIPS_FORMAT_UCHAR);
        const VImage canvas = backdrop.insert(blended, x, y)
                                  .copy(VImage::option()->set("interpretation", VIPS_INTERPRETATION_sRGB))
                                  .copy_memory();

        const VImage productAlpha =
            VImage::black(canvasWidth, canvasHeight)
                .insert((a * 255.0).round(VIPS_OPERATION_ROUND_RINT).cast(VIPS_FORMAT_UCHAR), x, y)
                .copy_memory();
        FramedPicture framed{settings.outlineMask ? Outlined(canvas, productAlpha) : canvas, productAlpha, at, {}};
        if (found.touched != 0)
            framed.warnings.push_back({FailedStep::Frame, kInvalidParameter,
                                       "商品主体被图片的" + SideNames(found.touched) + "截断,已照常放置"});
        return framed;
    } catch (const vips::VError&) {
        vips_error_clear();
        return DecodeError();
    }
}

Result<FramedPicture> FrameProduct(const VImage& picture, const FrameSettings& settings, int canvasWidth,
                                   int canvasHeight) {
    Result<FoundProduct> found = FindProduct(picture, settings);
    if (!found) return found.error();
    return FrameFound(found.value(), settings, canvasWidth, canvasHeight);
}

}  // namespace zamo
