/*
 * Tests LoadFittedPicture, which reads a picture file and returns 8-bit RGBA bytes shrunk to fit a
 * box. The returned picture keeps its shape, is never enlarged, shows transparency as white, and
 * unreadable or absent files are refused. PNG and JPEG sources are both checked through the two
 * pixel helpers below, which also assert that each pixel looked at is opaque.
 */
#include "engine/fitted_picture.h"

#include <gtest/gtest.h>

#include "test_pictures.h"

namespace zamo {
namespace {
using test::kBlue;
using test::kRed;
using test::kWhite;

// A looked-at picture is opaque: every pixel's alpha is 255.
test::Rgb PixelOf(const RgbaPixels& p, int x, int y) {
    // Rows are width pixels of 4 bytes each, so pixel (x, y) starts at (y * width + x) * 4; for x
    // 20, y 25 in a 100-wide picture that is byte 10080.
    const std::size_t at = (std::size_t(y) * std::size_t(p.width) + std::size_t(x)) * 4u;
    EXPECT_EQ(p.rgba[at + 3], 255) << x << "," << y;
    return {p.rgba[at], p.rgba[at + 1], p.rgba[at + 2]};
}

void ExpectNear(test::Rgb got, test::Rgb want) {
    // A tolerance of 8 per channel leaves room for JPEG loss and for resampling near the red/blue
    // seam.
    for (int c = 0; c < 3; ++c) EXPECT_NEAR(got[std::size_t(c)], want[std::size_t(c)], 8) << c;
}

TEST(LoadFittedPictureTest, ShrinksIntoTheBoxKeepingTheShapeAndNeverEnlarges) {
    test::ScratchDir dir;
    // Red left half, blue right half.
    for (const char* name : {"p.png", "p.jpg"})
        test::ColumnBands(400, 200, {200, 400}, {kRed, kBlue}).write_to_file((dir / name).c_str());
    // 400 x 200 into 100 x 100: the width is the tighter limit, a scale of 1/4 gives 100 x 50, and
    // x 20 and x 80 sit well inside each half.
    for (const char* name : {"p.png", "p.jpg"}) {
        const Result<RgbaPixels> fitted = LoadFittedPicture(dir / name, 100, 100);
        ASSERT_TRUE(fitted) << name;
        const RgbaPixels& p = fitted.value();
        EXPECT_EQ(p.width, 100) << name;
        EXPECT_EQ(p.height, 50) << name;
        ASSERT_EQ(p.rgba.size(), 100u * 50u * 4u);
        ExpectNear(PixelOf(p, 20, 25), kRed);
        ExpectNear(PixelOf(p, 80, 25), kBlue);
    }
    // A box larger than the picture returns it at its own 400 x 200, not enlarged.
    const Result<RgbaPixels> whole = LoadFittedPicture(dir / "p.png", 1000, 1000);
    ASSERT_TRUE(whole);
    EXPECT_EQ(whole.value().width, 400);
    EXPECT_EQ(whole.value().height, 200);
}

TEST(LoadFittedPictureTest, TransparencyShowsWhite) {
    test::ScratchDir dir;
    // A red picture whose alpha is 0 everywhere.
    test::Solid(10, 10, kRed).bandjoin(0).cast(VIPS_FORMAT_UCHAR).write_to_file((dir / "clear.png").c_str());
    const Result<RgbaPixels> fitted = LoadFittedPicture(dir / "clear.png", 10, 10);
    ASSERT_TRUE(fitted);
    ExpectNear(PixelOf(fitted.value(), 5, 5), kWhite);
}

TEST(LoadFittedPictureTest, RefusesWhatIsNoPicture) {
    test::ScratchDir dir;
    test::WriteText(dir / "text.jpg", "<html>not a picture</html>");
    // Content that is not a picture and a path that does not exist both give a failed Result.
    EXPECT_FALSE(LoadFittedPicture(dir / "text.jpg", 100, 100));
    EXPECT_FALSE(LoadFittedPicture(dir / "missing.png", 100, 100));
}

}  // namespace
}  // namespace zamo
