/*
 * Tests product framing. PlaceProduct computes the scale and offsets that put a product box on a
 * canvas at a fill share, either centred or standing on the bottom margin. FrameProduct finds the
 * product in a picture, blends it onto a plain canvas, and returns the placement, the blended
 * alpha and any warnings. Most checks run over a shared framing set whose exact masks are carried
 * onto the canvas with the returned placement, so that fill share, background and JPEG output are
 * measured against a known outline. Synthetic scenes of a blue rectangle on grey cover anchors,
 * edge cuts, shadows and pictures with no product.
 */
#include "engine/product_frame.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <memory>

#include <glib.h>

#include "engine/save_picture.h"
#include "framing_set.h"
#include "test_pictures.h"

namespace zamo {
namespace {

using test::Rgb;
using vips::VImage;

class ProductFrameTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() { test::StartTestEngine(); }
};

constexpr int kCanvas = 800;
constexpr Rgb kGreyBackdrop{214, 212, 208};

// A `product` rectangle on a grey backdrop.
VImage Scene(int width, int height, int x, int y, int w, int h) {
    // The blue product colour lies far from the grey backdrop on every channel.
    return test::Solid(width, height, kGreyBackdrop).insert(test::Solid(w, h, {30, 60, 140}), x, y);
}

TEST_F(ProductFrameTest, PlacesTheProductAtItsFillCentredOrStanding) {
    // Centred: 200 x 100 at 80 % of 1000 becomes 800 x 400 at (100, 300). Standing: the bottom gap
    // equals the margin on the longer side, so 100 x 200 at 50 % becomes 250 x 500 with 250 below
    // it, at y 250. On 2000 x 1000, 90 % limits 100 x 100 to 900 x 900 at (550, 50).
    struct Case {
        BoxF product;
        int canvasWidth, canvasHeight, fill, anchor;
        BoxF expected;  // on the canvas
    } cases[] = {
        {{10, 20, 200, 100}, 1000, 1000, 80, kAnchorCentre, {100, 300, 800, 400}},
        {{10, 20, 100, 200}, 1000, 1000, 80, kAnchorCentre, {300, 100, 400, 800}},
        {{10, 20, 200, 100}, 1000, 1000, 80, kAnchorBottom, {100, 500, 800, 400}},
        {{0, 0, 100, 200}, 1000, 1000, 50, kAnchorBottom, {375, 250, 250, 500}},
        {{0, 0, 100, 100}, 2000, 1000, 90, kAnchorCentre, {550, 50, 900, 900}},
    };
    for (const Case& c : cases) {
        const FramePlacement p = PlaceProduct(c.product, c.canvasWidth, c.canvasHeight, c.fill, c.anchor);
        // Each expected box is the product box pushed through the returned scale and offsets,
        // exact to 1e-9.
        EXPECT_NEAR(c.product.x * p.scale + p.offsetX, c.expected.x, 1e-9);
        EXPECT_NEAR(c.product.y * p.scale + p.offsetY, c.expected.y, 1e-9);
        EXPECT_NEAR(c.product.width * p.scale, c.expected.width, 1e-9);
        EXPECT_NEAR(c.product.height * p.scale, c.expected.height, 1e-9);
    }
}

// The framed pictures of the set with the exact outline carried onto their
// canvas, and the part of the canvas the product was blended into.
struct FramedCase {
    std::string name;
    VImage canvas;
    // product is the set's exact mask moved onto the canvas by the returned placement; blended is
    // the mask made from the returned alpha.
    test::Mask product;
    test::Mask blended;
};

std::vector<FramedCase> FrameTheSet(const FrameSettings& settings) {
    std::vector<FramedCase> framed;
    for (const test::FramingCase& c : test::FramingSet(ZAMO_FRAMING_SET)) {
        Result<FramedPicture> f = FrameProduct(VImage::new_from_file(c.picture.c_str()), settings, kCanvas, kCanvas);
        // A picture that fails is reported and skipped, so the rest of the set is still checked.
        if (!f) {
            ADD_FAILURE() << c.name << ": " << f.error().description;
            continue;
        }
        const FramePlacement& at = f.value().placement;
        framed.push_back({c.name, f.value().canvas,
                          test::Placed(test::ExactMask(c.mask), at.scale, at.offsetX, at.offsetY, kCanvas, kCanvas),
                          test::MaskOf(f.value().alpha)});
    }
    return framed;
}

TEST_F(ProductFrameTest, TheProductFillsItsShareWithinOnePoint) {
    for (int fill : {60, 85}) {
        FrameSettings settings;
        settings.fillPercent = fill;
        for (const FramedCase& f : FrameTheSet(settings)) {
            SCOPED_TRACE(f.name + " at " + std::to_string(fill) + "%");
            const test::MaskBox box = test::BoxOf(f.product);
            // The fill is the longer side of the placed exact mask as a share of the 800 canvas;
            // 85 % should give about 680 px.
            const double filled = 100.0 * std::max(box.x1 - box.x0, box.y1 - box.y0) / kCanvas;
            EXPECT_NEAR(filled, fill, 1.0);
        }
    }
}

std::vector<std::uint8_t> Bytes(const VImage& image) {
    std::size_t size = 0;
    std::unique_ptr<std::uint8_t, decltype(&g_free)> bytes(static_cast<std::uint8_t*>(image.write_to_memory(&size)),
                                                           &g_free);
    return {bytes.get(), bytes.get() + size};
}

TEST_F(ProductFrameTest, OutsideTheProductEveryPixelIsTheColour) {
    FrameSettings settings;
    // The low byte becomes red: 0xF0E6FA must come out as R 0xFA, G 0xE6, B 0xF0.
    settings.backgroundColor = 0xF0E6FA;  // #FAE6F0
    for (const FramedCase& f : FrameTheSet(settings)) {
        SCOPED_TRACE(f.name);
        const test::Mask& blended = f.blended;
        const std::vector<std::uint8_t> rgb = Bytes(f.canvas);
        long long wrong = 0, first = -1;
        for (std::size_t i = 0; i < blended.on.size(); ++i) {
            // Pixels the product was blended into are exempt; every other pixel must be exactly
            // the colour.
            if (blended.on[i] || (rgb[3 * i] == 0xFA && rgb[3 * i + 1] == 0xE6 && rgb[3 * i + 2] == 0xF0)) continue;
            if (first < 0) first = (long long)i;
            ++wrong;
        }
        // first is a flat index, so % and / by the canvas width give its x and y.
        EXPECT_EQ(wrong, 0) << "first at " << first % kCanvas << "," << first / kCanvas;
    }
}

TEST_F(ProductFrameTest, AJpegAtFullColourKeepsEveryBlockWithoutProductPureWhite) {
    test::ScratchDir dir;
    for (const FramedCase& f : FrameTheSet(FrameSettings{})) {
        SCOPED_TRACE(f.name);
        const std::string path = dir / (f.name + ".jpg");
        // A false result from SaveWithEncoder means the save worked.
        ASSERT_FALSE(SaveWithEncoder(f.canvas, path, "JPG", 85, true));
        const std::vector<std::uint8_t> rgb = Bytes(VImage::new_from_file(path.c_str()));
        int wrong = 0;
        // The 800 canvas splits into 100 x 100 of the 8 x 8 blocks a JPEG codes; any block the
        // blended mask touches is skipped, and every other block must decode as pure 255 white.
        for (int by = 0; by < kCanvas; by += 8)
            for (int bx = 0; bx < kCanvas; bx += 8) {
                bool product = false, white = true;
                for (int y = by; y < by + 8; ++y)
                    for (int x = bx; x < bx + 8; ++x) {
                        const std::size_t i = std::size_t(y) * kCanvas + x;
                        product |= f.blended.on[i] != 0;
                        white &= rgb[3 * i] == 255 && rgb[3 * i + 1] == 255 && rgb[3 * i + 2] == 255;
                    }
                wrong += !product && !white;
            }
        EXPECT_EQ(wrong, 0) << "blocks without product that are not white";
    }
}

// The box of the non-white pixels, each side within two pixels of `expected`
// (the blended edge).
void ExpectProductAt(const VImage& canvas, test::Box expected) {
    const test::Box box = test::InkBox(canvas, test::kWhite);
    EXPECT_NEAR(box.x0, expected.x0, 2) << box;
    EXPECT_NEAR(box.y0, expected.y0, 2) << box;
    EXPECT_NEAR(box.x1, expected.x1, 2) << box;
    EXPECT_NEAR(box.y1, expected.y1, 2) << box;
}

TEST_F(ProductFrameTest, AnchorsPutTheProductInTheMiddleOrOnTheBottomMargin) {
    const VImage wide = Scene(640, 480, 100, 150, 400, 200);  // 2:1 product
    FrameSettings settings;
    settings.fillPercent = 80;
    const Result<FramedPicture> centred = FrameProduct(wide, settings, kCanvas, kCanvas);
    settings.productAnchor = kAnchorBottom;
    const Result<FramedPicture> standing = FrameProduct(wide, settings, kCanvas, kCanvas);
    ASSERT_TRUE(centred && standing);
    // 640 x 320 on the canvas: margins of 80 across, and 240 over and under it
    // when centred, 80 under it when standing.
    ExpectProductAt(centred.value().canvas, {80, 240, 720, 560});
    ExpectProductAt(standing.value().canvas, {80, 400, 720, 720});
}

// Three differently seeded noise bands, so no backdrop colour exists to set a product apart from.
VImage Noise(int width, int height) {
    std::vector<VImage> bands;
    for (int seed : {1, 2, 3})
        bands.push_back(VImage::gaussnoise(width, height, VImage::option()->set("sigma", 80.0)->set("seed", seed)));
    return VImage::bandjoin(bands).cast(VIPS_FORMAT_UCHAR);
}

TEST_F(ProductFrameTest, NoProductIsAnErrorNamingIt) {
    const Rgb blue{30, 60, 140};
    // A cross reaching every edge, the backdrop in the corners.
    const VImage cross = test::Solid(400, 300, kGreyBackdrop)
                             .insert(test::Solid(100, 300, blue), 150, 0)
                             .insert(test::Solid(400, 100, blue), 0, 100);
    const struct {
        const char* what;
        VImage picture;
    } cases[] = {
        {"plain backdrop", test::Solid(400, 300, kGreyBackdrop)},
        {"no backdrop", Noise(400, 300)},
        {"all four edges", cross},
    };
    // A plain backdrop, pure noise, and a product touching all four edges must each fail at the
    // Frame step; rfind at position 0 checks that the description begins with the fixed no-product
    // text.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const Result<FramedPicture> framed = FrameProduct(c.picture, FrameSettings{}, kCanvas, kCanvas);
        ASSERT_FALSE(framed);
        EXPECT_EQ(framed.error().step, FailedStep::Frame);
        EXPECT_EQ(framed.error().description.rfind("未找到商品主体", 0), 0u) << framed.error().description;
    }
}

TEST_F(ProductFrameTest, AProductCutByOneEdgeIsFramedWithAWarning) {
    // The 240 x 280 rectangle at (200, 200) ends on row 480, the picture's bottom edge, so exactly
    // one Frame warning is expected, its description holding the fixed word checked below.
    const Result<FramedPicture> framed =
        FrameProduct(Scene(640, 480, 200, 200, 240, 280), FrameSettings{}, kCanvas, kCanvas);
    ASSERT_TRUE(framed);
    ASSERT_EQ(framed.value().warnings.size(), 1u);
    EXPECT_EQ(framed.value().warnings[0].step, FailedStep::Frame);
    EXPECT_NE(framed.value().warnings[0].description.find("下边"), std::string::npos);
    // 240 x 280 is 583 x 680 at 85 % of the canvas, centred.
    ExpectProductAt(framed.value().canvas, {109, 60, 692, 740});
}

TEST_F(ProductFrameTest, AKeptShadowDarkensTheBackdropUnderTheProductOnly) {
    const VImage scene = Scene(640, 480, 200, 100, 240, 200);
    FrameSettings settings;
    settings.keepShadow = true;
    const Result<FramedPicture> framed = FrameProduct(scene, settings, kCanvas, kCanvas);
    ASSERT_TRUE(framed);
    // 240 x 200 is 680 x 567 on the canvas: rows 117 to 683.
    const VImage& c = framed.value().canvas;
    // Row 690 lies just below the product's last row, 683, where a kept shadow must make the red
    // channel darker than 240 yet still above 150.
    const Rgb under = test::PixelAt(c, 400, 690);
    EXPECT_LT(under[0], 240);
    EXPECT_GT(under[0], 150) << "a light shadow";
    // The rows above the product and the columns left of it, which starts at x 60, stay pure
    // white, so the shadow falls only under it.
    EXPECT_TRUE(test::RegionIs(c, 0, 0, kCanvas, 114, test::kWhite, 0));
    EXPECT_TRUE(test::RegionIs(c, 0, 0, 58, kCanvas, test::kWhite, 0));
}

}  // namespace
}  // namespace zamo
