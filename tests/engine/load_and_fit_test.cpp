/*
 * Tests LoadAndFit, which loads a source and returns the finished canvas for a job's size mode.
 * The modes cover cropping or stretching into a preset, limiting the width, keeping the original
 * size, sizing to a border picture, and placing at a start point on a custom canvas. Most cases
 * save a lossless PNG through the fixture's Fit helper and then check colour bands in the result
 * with RegionIs, so a geometry error shows as the wrong colour in a region. Failures are checked
 * by the step the Result names.
 */
#include "engine/load_and_fit.h"

#include <gtest/gtest.h>

#include "engine/fit_geometry.h"

#include "test_pictures.h"

namespace zamo {
namespace {
using test::kBlack;
using test::kBlue;
using test::kGreen;
using test::kRed;
using test::kWhite;
using test::kYellow;
using test::RegionIs;

class LoadAndFitTest : public ::testing::Test {
protected:
    // Saves `picture` as a lossless PNG source and fits it with `job`.
    vips::VImage Fit(const vips::VImage& picture, const JobSettings& job) {
        // Every call overwrites the same source.png, so a later direct LoadAndFit on this path
        // reads the last picture Fit saved.
        const std::string path = dir_ / "source.png";
        picture.pngsave(path.c_str());
        Result<vips::VImage> canvas = LoadAndFit(job, path);
        EXPECT_TRUE(canvas.ok()) << (canvas.ok() ? "" : canvas.error().description);
        // On failure a 1 x 1 black image is returned, so the caller's size asserts fail instead of
        // reading an empty Result.
        return canvas.ok() ? canvas.value() : vips::VImage::black(1, 1);
    }

    test::ScratchDir dir_;
};

JobSettings Preset(int mode, float w, float h) {
    JobSettings job;
    job.sizeMode = mode;
    job.width = w;
    job.height = h;
    return job;
}

TEST_F(LoadAndFitTest, MiddleCutKeepsSourceColumns200To999) {
    // Columns 0-199 red and 1000-1199 black must be cut away; 200-599 green and
    // 600-999 blue fill the two halves of the 310x310 canvas.
    const auto source = test::ColumnBands(1200, 800, {200, 600, 1000, 1200}, {kRed, kGreen, kBlue, kBlack});
    // 1200 x 800 into 310 x 310 scales by 310/800, so only 800 source columns fit; cutting 200
    // from each side keeps columns 200-999, whose two 400-column bands meet at canvas x 155, and
    // both checks stay 5 px clear of that seam.
    const auto canvas = Fit(source, Preset(kMain310, 310, 310));
    ASSERT_EQ(canvas.width(), 310);
    ASSERT_EQ(canvas.height(), 310);
    ASSERT_EQ(canvas.bands(), 3);
    EXPECT_TRUE(RegionIs(canvas, 0, 0, 150, 310, kGreen));
    EXPECT_TRUE(RegionIs(canvas, 160, 0, 150, 310, kBlue));
}

TEST_F(LoadAndFitTest, CutPrioritiesChooseTheKeptPart) {
    const auto wide = test::ColumnBands(1200, 800, {400, 800, 1200}, {kRed, kGreen, kBlue});
    JobSettings job = Preset(kMain500, 500, 500);
    // At scale 500/800 only 800 columns are kept: xCutMode 0 keeps columns 0-799, so red fills
    // canvas 0-250; mode 2 keeps 400-1199, so blue fills 250-500.
    job.xCutMode = 0;
    EXPECT_TRUE(RegionIs(Fit(wide, job), 0, 0, 240, 500, kRed));
    job.xCutMode = 2;
    EXPECT_TRUE(RegionIs(Fit(wide, job), 260, 0, 240, 500, kBlue));

    const auto tall = test::RowBands(800, 1200, {400, 800, 1200}, {kRed, kGreen, kBlue});
    job.yCutMode = 0;
    EXPECT_TRUE(RegionIs(Fit(tall, job), 0, 0, 500, 240, kRed));
    job.yCutMode = 1;  // rows 200-999: a quarter red, half green, a quarter blue
    const auto middle = Fit(tall, job);
    // Red rows 200-399 map to canvas rows 0-125, green to 125-375 and blue to 375-500; each check
    // stays 10 px off a seam.
    EXPECT_TRUE(RegionIs(middle, 0, 0, 500, 115, kRed));
    EXPECT_TRUE(RegionIs(middle, 0, 135, 500, 230, kGreen));
    EXPECT_TRUE(RegionIs(middle, 0, 385, 500, 115, kBlue));
    job.yCutMode = 2;
    EXPECT_TRUE(RegionIs(Fit(tall, job), 0, 260, 500, 240, kBlue));
}

TEST_F(LoadAndFitTest, StretchKeepsTheWholeSource) {
    JobSettings job = Preset(kSignboard950x120, 950, 120);
    // With cropToFit false each axis is stretched on its own: 400 columns to 950 is 2.375 per
    // column, so red ends at 237.5 and blue begins at 712.5.
    job.cropToFit = false;
    const auto canvas = Fit(test::ColumnBands(400, 400, {100, 300, 400}, {kRed, kGreen, kBlue}), job);
    ASSERT_EQ(canvas.width(), 950);
    ASSERT_EQ(canvas.height(), 120);
    EXPECT_TRUE(RegionIs(canvas, 0, 0, 230, 120, kRed));
    EXPECT_TRUE(RegionIs(canvas, 245, 0, 460, 120, kGreen));
    EXPECT_TRUE(RegionIs(canvas, 720, 0, 230, 120, kBlue));
}

TEST_F(LoadAndFitTest, LimitWidthAndOriginalSizeNeverCrop) {
    const auto source = test::ColumnBands(1000, 500, {100, 900, 1000}, {kRed, kGreen, kBlue});
    // kLimitWidth with height 0 scales by width alone: 1000 to 500 halves both sides, so red ends
    // at x 50 and blue begins at x 450.
    const auto limited = Fit(source, Preset(kLimitWidth, 500, 0));
    EXPECT_EQ(limited.width(), 500);
    EXPECT_EQ(limited.height(), 250);
    EXPECT_TRUE(RegionIs(limited, 0, 0, 45, 250, kRed));
    EXPECT_TRUE(RegionIs(limited, 455, 0, 45, 250, kBlue));

    // kOriginalSize ignores the 310 x 310 target and keeps 1000 x 500, so the colours are checked
    // with no tolerance.
    const auto original = Fit(source, Preset(kOriginalSize, 310, 310));
    EXPECT_EQ(original.width(), 1000);
    EXPECT_EQ(original.height(), 500);
    EXPECT_TRUE(RegionIs(original, 0, 0, 100, 500, kRed, 0));
    EXPECT_TRUE(RegionIs(original, 900, 0, 100, 500, kBlue, 0));
}

TEST_F(LoadAndFitTest, FitBorderTakesTheBorderPictureSize) {
    const std::string border = dir_ / "frame.png";
    test::Solid(320, 240, kYellow).pngsave(border.c_str());
    // Width and height are 0 because kFitBorder takes the canvas size from the border file, 320 x
    // 240 here.
    JobSettings job = Preset(kFitBorder, 0, 0);
    job.borderFile = border;
    const auto canvas = Fit(test::Solid(1000, 1000, kGreen), job);
    EXPECT_EQ(canvas.width(), 320);
    EXPECT_EQ(canvas.height(), 240);

    job.borderFile = dir_ / "missing-frame.png";
    const std::string path = dir_ / "source.png";
    // A border file that cannot be read fails at the Draw step, although source.png, written by
    // the Fit above, is still a valid picture.
    Result<vips::VImage> failed = LoadAndFit(job, path);
    ASSERT_FALSE(failed.ok());
    EXPECT_EQ(failed.error().step, FailedStep::Draw);
}

TEST_F(LoadAndFitTest, StartPointLeavesAWhiteStripAndClipsAtTheFarEdges) {
    JobSettings job = Preset(kCustomSize, 200, 100);
    // The picture's top-left corner goes to (20, 30); whatever of it passes the right and bottom
    // edges is cut off, and the strips above and left of it stay white.
    job.pictureStartX = 20;
    job.pictureStartY = 30;
    const auto canvas = Fit(test::Solid(400, 200, kBlue), job);
    ASSERT_EQ(canvas.width(), 200);
    ASSERT_EQ(canvas.height(), 100);
    EXPECT_TRUE(RegionIs(canvas, 0, 0, 200, 30, kWhite, 0));
    EXPECT_TRUE(RegionIs(canvas, 0, 0, 20, 100, kWhite, 0));
    EXPECT_TRUE(RegionIs(canvas, 20, 30, 180, 70, kBlue, 0));
}

TEST_F(LoadAndFitTest, AStartPointOffTheCanvasLeavesItBlank) {
    // These starts lie far off either edge, exactly on the right edge, or one whole canvas up and
    // to the left; each must still return a 200 x 100 three-band canvas that is entirely white.
    for (const auto& [x, y] : {std::pair{-100000.0f, 0.0f}, {0.0f, 100000.0f}, {200.0f, 0.0f}, {-200.0f, -100.0f}}) {
        JobSettings job = Preset(kCustomSize, 200, 100);
        job.pictureStartX = x;
        job.pictureStartY = y;
        const auto canvas = Fit(test::Solid(400, 200, kBlue), job);
        ASSERT_EQ(canvas.width(), 200) << x << "," << y;
        ASSERT_EQ(canvas.height(), 100) << x << "," << y;
        EXPECT_EQ(canvas.bands(), 3);
        EXPECT_TRUE(RegionIs(canvas, 0, 0, 200, 100, kWhite, 0)) << x << "," << y;
    }
}

TEST_F(LoadAndFitTest, ColourMatrixAppliesToThePictureNotTheBackground) {
    JobSettings job = Preset(kCustomSize, 100, 100);
    job.pictureStartX = 50;
    // Blue becomes 50 + 0.5 x 255 = 177.5, checked as 178 within 1; green 100 is unchanged and red
    // becomes 0. The left 50 columns, where no picture lies, stay pure white, so the matrix is not
    // applied to the background.
    job.colorMatrix[0][0] = 0;    // drop red
    job.colorMatrix[4][2] = 0.5f; // add half of full blue
    const auto canvas = Fit(test::Solid(100, 100, {200, 100, 50}), job);
    EXPECT_TRUE(RegionIs(canvas, 50, 0, 50, 100, {0, 100, 178}, 1));
    EXPECT_TRUE(RegionIs(canvas, 0, 0, 50, 100, kWhite, 0));
}

TEST_F(LoadAndFitTest, TransparentSourceIsDrawnOverWhite) {
    // bandjoin_const adds an alpha of 0, so the canvas must come out flattened onto white with
    // three bands.
    const auto rgba = test::Solid(50, 50, kRed).bandjoin_const({0.0});
    const auto canvas = Fit(rgba, Preset(kOriginalSize, 0, 0));
    EXPECT_EQ(canvas.bands(), 3);
    EXPECT_TRUE(RegionIs(canvas, 0, 0, 50, 50, kWhite, 0));
}

TEST_F(LoadAndFitTest, ImpossibleTargetSizesAreScaleErrors) {
    const std::string path = dir_ / "source.png";
    test::Solid(10, 10, kRed).pngsave(path.c_str());
    // A zero width, a negative height and a 100000-square canvas are each refused at the Scale
    // step instead of being drawn.
    for (SizeF size : {SizeF{0, 100}, SizeF{100, -5}, SizeF{100000, 100000}}) {
        Result<vips::VImage> canvas = LoadAndFit(Preset(kCustomSize, float(size.width), float(size.height)), path);
        ASSERT_FALSE(canvas.ok()) << size.width << "x" << size.height;
        EXPECT_EQ(canvas.error().step, FailedStep::Scale);
    }
}

}  // namespace
}  // namespace zamo
