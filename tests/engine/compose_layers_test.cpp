/*
 * Checks ComposeLayers, which draws a border, an image watermark and a text watermark onto a
 * canvas as JobSettings asks, and the text renderer it uses. The fixture saves a watermark picture
 * as PNG in a scratch directory and returns a job pointing at it. Compose draws on a 200x100 white
 * canvas and fails the test on any reported error. Results are judged by InkBox, the box of pixels
 * that differ from white, and by RegionIs over rectangles of expected colour. Layers that cannot
 * be read are reported in order, border before watermark, and the other layers are still drawn.
 */
#include "engine/compose_layers.h"

#include <gtest/gtest.h>

#include "test_pictures.h"
#include "engine/text_render.h"

namespace zamo {
namespace {
using test::Box;
using test::InkBox;
using test::kBlue;
using test::kRed;
using test::kWhite;

// Each test gets its own fixture, so dir_ and the files saved in it are per test.
class ComposeLayersTest : public ::testing::Test {
protected:
    // A 20 x 10 opaque red watermark (or `picture`) saved as PNG.
    JobSettings WithImageWatermark(int position, float opacity = 1.0f,
                                   const vips::VImage& picture = test::Solid(20, 10, kRed)) {
        const std::string path = dir_ / "mark.png";
        picture.pngsave(path.c_str());
        JobSettings job;
        job.imageWatermark = true;
        job.watermarkImage = path;
        job.imagePosition = position;
        // Opacity is written to the alpha-to-alpha entry of the watermark's colour matrix, so it
        // scales the picture's own alpha.
        job.watermarkMatrix[3][3] = opacity;
        return job;
    }
    static vips::VImage Canvas() { return test::Solid(200, 100, kWhite); }
    // An error is recorded as a test failure, but the canvas is still returned so the caller's
    // checks run.
    static vips::VImage Compose(const JobSettings& job) {
        Composed c = ComposeLayers(Canvas(), job);
        EXPECT_TRUE(c.errors.empty());
        return c.canvas;
    }

    test::ScratchDir dir_;
};

// Boxes are x0, y0, x1, y1 with x1 and y1 exclusive. For example, bottom right places the 20x10
// picture at 200 - 5 - 20 = 175 and 100 - 5 - 10 = 85. Centre places it at (200 - 20) / 2 = 90 and
// (100 - 10) / 2 = 45.
TEST_F(ComposeLayersTest, ImageWatermarkPositionsKeepAFivePixelMargin) {
    const std::pair<int, Box> cases[] = {
        {kBottomRight, {175, 85, 195, 95}},
        {kBottomLeft, {5, 85, 25, 95}},
        {kTopLeft, {5, 5, 25, 15}},
        {kTopRight, {175, 5, 195, 15}},
        {kCentre, {90, 45, 110, 55}},
    };
    for (const auto& [position, box] : cases) {
        const vips::VImage out = Compose(WithImageWatermark(position));
        EXPECT_EQ(InkBox(out, kWhite), box) << "position " << position;
        EXPECT_TRUE(test::RegionIs(out, box.x0, box.y0, 20, 10, kRed, 0)) << "position " << position;
    }
}

// A custom point of 0.5, 0.5 is (100, 50) on this canvas. The picture is centred on it: 100 - 20 /
// 2 = 90. Text instead puts its top-left corner there, and the ink may start a few pixels in
// because of the glyph's side bearing.
TEST_F(ComposeLayersTest, CustomPositionCentresThePictureAndPutsTheTextCornerThere) {
    JobSettings job = WithImageWatermark(kCustomPosition);
    job.imagePosX = job.imagePosY = 0.5;
    EXPECT_EQ(InkBox(Compose(job), kWhite), (Box{90, 45, 110, 55}));

    JobSettings text;
    text.textWatermark = true;
    text.watermarkText = "Ag";
    text.textPosition = kCustomPosition;
    text.textPosX = text.textPosY = 0.5;
    const Box ink = InkBox(Compose(text), kWhite);
    ASSERT_FALSE(ink.empty());
    EXPECT_GE(ink.x0, 100);
    EXPECT_GE(ink.y0, 50);
    EXPECT_LT(ink.x0, 104) << "the text starts at the centre";
}

// At 0.5, red blended over white gives 255 for red and about 127.5 for green and blue. A tolerance
// of 2 allows either rounding.
TEST_F(ComposeLayersTest, OpacityScalesTheWatermarksOwnAlpha) {
    EXPECT_TRUE(InkBox(Compose(WithImageWatermark(kTopLeft, 0.0f)), kWhite, 0).empty()) << "opacity 0";
    EXPECT_TRUE(test::RegionIs(Compose(WithImageWatermark(kTopLeft, 1.0f)), 5, 5, 20, 10, kRed, 0));
    EXPECT_TRUE(test::RegionIs(Compose(WithImageWatermark(kTopLeft, 0.5f)), 5, 5, 20, 10, {255, 128, 128}, 2));

    // A watermark that is itself half transparent stays so at opacity 100.
    const auto halfRed = test::Solid(20, 10, kRed).bandjoin_const({128.0});
    // An alpha of 128 out of 255 leaves 255 - 255 * 128 / 255 = 127 in green and blue.
    EXPECT_TRUE(test::RegionIs(Compose(WithImageWatermark(kTopLeft, 1.0f, halfRed)), 5, 5, 20, 10, {255, 127, 127}, 2));
}

// The 200x100 picture is red then blue, and at half scale it becomes 100x50 at (5, 5). Each colour
// region stops 2 pixels short of the seam at x = 55, where resampling blends the two colours.
TEST_F(ComposeLayersTest, ScaleHalvesTheWholeWatermarkPicture) {
    JobSettings job = WithImageWatermark(kTopLeft, 1.0f, test::ColumnBands(200, 100, {100, 200}, {kRed, kBlue}));
    job.imageScale = 0.5f;
    const vips::VImage out = ComposeLayers(test::Solid(300, 200, kWhite), job).canvas;
    EXPECT_EQ(InkBox(out, kWhite), (Box{5, 5, 105, 55}));
    EXPECT_TRUE(test::RegionIs(out, 5, 5, 48, 50, kRed, 4));
    EXPECT_TRUE(test::RegionIs(out, 57, 5, 48, 50, kBlue, 4));
}

// The 50x50 frame is stretched to 200x100, four times as wide and twice as tall. Its 5-pixel edge
// therefore becomes 20 pixels on the left and 10 on the top. The checked regions stop short of
// those edges to allow for blending.
TEST_F(ComposeLayersTest, BorderIsStretchedOverTheWholeCanvas) {
    // A 50 x 50 frame: 5 opaque blue pixels around a transparent centre.
    vips::VImage frame = test::Solid(50, 50, kBlue).bandjoin_const({255.0}).copy_memory();
    // Drawing changes the image in place, which is why the frame was first copied to memory. The
    // zero ink with fill clears a 40x40 transparent centre.
    frame.draw_rect({0, 0, 0, 0}, 5, 5, 40, 40, vips::VImage::option()->set("fill", true));
    JobSettings job;
    job.borderFile = dir_ / "frame.png";
    frame.pngsave(job.borderFile.c_str());
    const vips::VImage out = Compose(job);
    EXPECT_TRUE(test::RegionIs(out, 0, 0, 200, 8, kBlue, 8)) << "top edge, 5 x 100/50 pixels deep";
    EXPECT_TRUE(test::RegionIs(out, 0, 0, 18, 100, kBlue, 8)) << "left edge, 5 x 200/50 pixels wide";
    EXPECT_TRUE(test::RegionIs(out, 24, 12, 152, 76, kWhite, 8)) << "the picture shows through the centre";
}

TEST_F(ComposeLayersTest, TextIsDrawnOverTheImageWatermarkWithTheSameMargin) {
    JobSettings job = WithImageWatermark(kBottomRight, 1.0f, test::Solid(120, 60, kRed));
    job.textWatermark = true;
    job.watermarkText = "SALE";
    job.textSize = 20;
    job.textColor = 0x000000;
    job.textPosition = kBottomRight;
    const vips::VImage out = Compose(job);
    // The text is measured with the same font and pixel size, so its box can be placed from the
    // corner. 20 points is 20 * 96 / 72, about 26.7 pixels.
    const TextMask text = RenderTextLine("SALE", job.fontName, PointsToPixels(20));
    // The text's box ends 5 pixels from the corner; its ink is black on red.
    const Box textBox{200 - 5 - text.width, 100 - 5 - text.height, 195, 95};
    int darkPixels = 0;
    const auto region = out.extract_area(textBox.x0, textBox.y0, text.width, text.height).copy_memory();
    for (int y = 0; y < region.height(); ++y)
        for (int x = 0; x < region.width(); ++x) darkPixels += test::PixelAt(region, x, y)[0] < 60;
    EXPECT_GT(darkPixels, 30) << "black ink over the red watermark";
    EXPECT_TRUE(test::RegionIs(out, 195, 0, 5, 100, kWhite, 0)) << "nothing in the right margin";
    EXPECT_TRUE(test::RegionIs(out, 0, 95, 200, 5, kWhite, 0)) << "nothing in the bottom margin";
}

// Text is left out both when the text watermark is off and when it is on with empty text.
// Tolerance 0 means not a single pixel may change.
TEST_F(ComposeLayersTest, NothingIsDrawnForEmptyOrSwitchedOffWatermarks) {
    JobSettings job = WithImageWatermark(kTopLeft);
    job.imageWatermark = false;
    job.textWatermark = false;
    job.watermarkText = "hidden";
    EXPECT_TRUE(InkBox(Compose(job), kWhite, 0).empty());
    job.textWatermark = true;
    job.watermarkText.clear();
    EXPECT_TRUE(InkBox(Compose(job), kWhite, 0).empty());
}

TEST_F(ComposeLayersTest, UnreadableLayersAreReportedAndLeftOut) {
    JobSettings job = WithImageWatermark(kTopLeft);
    job.watermarkImage = dir_ / "gone.png";
    job.borderFile = dir_ / "gone-too.png";
    job.textWatermark = true;
    job.watermarkText = "still here";
    const Composed c = ComposeLayers(Canvas(), job);
    // Exactly two errors are expected: the border first, then the watermark.
    ASSERT_EQ(c.errors.size(), 2u);
    EXPECT_EQ(c.errors[0].step, FailedStep::Border);
    EXPECT_EQ(c.errors[1].step, FailedStep::Watermark);
    EXPECT_FALSE(InkBox(c.canvas, kWhite).empty()) << "the text is still drawn";
}

// The measured width must exceed 32767, so the test really covers text wider than one surface.
// Composing still succeeds, the canvas keeps its width, and the ink reaches past x = 1900.
TEST_F(ComposeLayersTest, TextWiderThanAnySurfaceIsCutAtTheCanvas) {
    // 30 wide characters at 1000 points: far wider than a drawing surface can be.
    JobSettings job;
    job.textWatermark = true;
    job.fontName = "DejaVu Sans";
    job.textSize = 1000;
    job.textPosition = kTopLeft;
    for (int i = 0; i < 30; ++i) job.watermarkText += "长";
    ASSERT_GT(MeasureTextLine(job.watermarkText, job.fontName, PointsToPixels(job.textSize)).width, 32767);
    const Composed c = ComposeLayers(test::Solid(2000, 1500, kWhite), job);
    EXPECT_TRUE(c.errors.empty());
    EXPECT_EQ(c.canvas.width(), 2000);
    const Box ink = InkBox(c.canvas, kWhite);
    EXPECT_FALSE(ink.empty()) << "the part of the text on the canvas is drawn";
    EXPECT_GT(ink.x1, 1900) << "up to the right edge";
}

// Rendering a window of the text must give the same coverage as cutting that window out of the
// whole render, within 2 levels per pixel.
TEST(TextRender, APartIsTheSameAsThatPartOfTheWholeText) {
    const TextMask whole = RenderTextLine("Zamo 小店", "DejaVu Sans", 40);
    ASSERT_GT(whole.width, 60);
    const TextWindow window{whole.width / 3, 5, whole.width / 2, whole.height - 10};
    const TextMask part = RenderTextPart("Zamo 小店", "DejaVu Sans", 40, window);
    ASSERT_EQ(part.width, window.width);
    ASSERT_EQ(part.height, window.height);
    int ink = 0, differing = 0;
    for (int y = 0; y < part.height; ++y)
        for (int x = 0; x < part.width; ++x) {
            const int a = part.coverage[std::size_t(y) * part.width + x];
            // Coverage is stored row by row, with the mask's width as the row stride, so the
            // window's pixel is offset by window.x and window.y in the whole mask.
            const int b = whole.coverage[std::size_t(y + window.y) * whole.width + x + window.x];
            ink += a > 128;
            differing += std::abs(a - b) > 2;
        }
    EXPECT_GT(ink, 20);
    EXPECT_EQ(differing, 0);
}

// Pixels over 128 count as ink. More than a quarter of one text's ink must differ from the
// other's.
TEST(TextRender, ChineseRendersWithTheDefaultFaceAndWithALatinFace) {
    // Missing glyphs would all draw the same empty box: different characters
    // must give different ink.
    for (const char* family : {"宋体", "DejaVu Sans"}) {
        const TextMask a = RenderTextLine("小店", family, 24);
        const TextMask b = RenderTextLine("大山", family, 24);
        ASSERT_GT(a.width, 30) << family;
        int inkA = 0, differing = 0;
        // The loop stops at the shorter mask, because the two renders may differ in size.
        for (std::size_t i = 0; i < a.coverage.size() && i < b.coverage.size(); ++i) {
            inkA += a.coverage[i] > 128;
            differing += (a.coverage[i] > 128) != (b.coverage[i] > 128);
        }
        EXPECT_GT(inkA, 40) << family;
        EXPECT_GT(differing, inkA / 4) << family << ": the two texts look alike, as empty boxes do";
    }
}

// 9 points at 96 dots per inch is 9 * 96 / 72 = 12 pixels. The tags and the entity are drawn as
// literal characters, and a newline does not start a second line.
TEST(TextRender, PointSizeIsAt96DotsPerInchAndTextIsNotMarkup) {
    EXPECT_DOUBLE_EQ(PointsToPixels(9), 12);
    const TextMask markup = RenderTextLine("<b>&amp;</b>", "DejaVu Sans", 16);
    const TextMask plain = RenderTextLine("&", "DejaVu Sans", 16);
    EXPECT_GT(markup.width, plain.width * 4) << "the tags are printed as text";
    const TextMask lines = RenderTextLine("a\nb", "DejaVu Sans", 16);
    EXPECT_LT(lines.height, 2 * plain.height) << "one line";
}

}  // namespace
}  // namespace zamo
