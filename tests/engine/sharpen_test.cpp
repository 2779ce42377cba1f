#include "engine/sharpen.h"

#include <gtest/gtest.h>

#include "test_pictures.h"

namespace zamo {
namespace {

// A soft edge from dark to light grey, as a downscale leaves it.
vips::VImage SoftEdge() {
    return test::ColumnBands(64, 16, {32, 64}, {{60, 60, 60}, {130, 130, 130}}).gaussblur(1.0).cast(VIPS_FORMAT_UCHAR);
}

// The difference across the edge, just outside its soft part.
int Contrast(const vips::VImage& image) { return test::PixelAt(image, 33, 8)[0] - test::PixelAt(image, 30, 8)[0]; }

TEST(Sharpen, EachLevelLiftsTheEdgeMoreAndKeepsFlatAreasAndTheFormat) {
    const vips::VImage soft = SoftEdge();
    ASSERT_EQ(Contrast(soft), 70);
    EXPECT_EQ(Contrast(Sharpened(soft, kSharpenOff)), Contrast(soft));
    int previous = Contrast(soft);
    for (int level : {kSharpenMild, kSharpenStrong}) {
        const vips::VImage sharp = Sharpened(soft, level);
        EXPECT_EQ(sharp.width(), 64);
        EXPECT_EQ(sharp.bands(), 3);
        EXPECT_EQ(sharp.format(), VIPS_FORMAT_UCHAR);
        EXPECT_GT(Contrast(sharp), previous) << level;
        previous = Contrast(sharp);
        EXPECT_TRUE(test::RegionIs(sharp, 0, 0, 20, 16, {60, 60, 60}, 2)) << level;
        EXPECT_TRUE(test::RegionIs(sharp, 44, 0, 20, 16, {130, 130, 130}, 2)) << level;
    }
}

}  // namespace
}  // namespace zamo
