#include "engine/product_mask.h"

#include <gtest/gtest.h>

#include "engine/frame_settings.h"
#include "framing_set.h"
#include "test_pictures.h"

namespace zamo {
namespace {

using test::FramingSet;
using vips::VImage;

class ProductMaskTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() { test::StartTestEngine(); }
};

TEST_F(ProductMaskTest, MatchesTheExactOutlineOnEveryBackdrop) {
    // Polished steel mirrors the backdrop (the watch's case and buckle): the
    // floor per picture is lower than the mean.
    const int tolerance = FrameSettings{}.backgroundTolerance;
    double sum = 0;
    int count = 0;
    for (const test::FramingCase& c : FramingSet(ZAMO_FRAMING_SET)) {
        SCOPED_TRACE(c.name);
        const test::Mask found = test::MaskOf(ProductMask(VImage::new_from_file(c.picture.c_str()), tolerance));
        const test::Mask exact = test::Resized(test::ExactMask(c.mask), found.width, found.height);
        const double iou = test::IoU(found, exact);
        EXPECT_GE(iou, 0.85);
        sum += iou;
        ++count;
    }
    ASSERT_EQ(count, 24);
    EXPECT_GE(sum / count, 0.95);
}

// A grey backdrop of 6 MP with a dark ring and a speck of dust far from it.
VImage RingWithSpeck() {
    const VImage xy = VImage::xyz(3000, 2000);
    const VImage dx = xy[0] - 1000, dy = xy[1] - 1000;
    const VImage r2 = dx * dx + dy * dy;
    const VImage ring = (r2 < 500.0 * 500.0) & (r2 > 300.0 * 300.0);
    const VImage speck = (xy[0] > 2600) & (xy[0] < 2604) & (xy[1] > 300) & (xy[1] < 304);
    return (ring | speck).ifthenelse(std::vector<double>{40, 30, 20}, std::vector<double>{210, 210, 205});
}

TEST_F(ProductMaskTest, WorksAtItsWorkingScaleKeepsEnclosedBackdropAndDropsSpecks) {
    const VImage mask = ProductMask(RingWithSpeck(), FrameSettings{}.backgroundTolerance);
    // 6 MP over 0.35 MP: blocks of 5 x 5 pixels.
    ASSERT_EQ(MaskFactor(3000, 2000), 5);
    EXPECT_EQ(mask.width(), 600);
    EXPECT_EQ(mask.height(), 400);
    EXPECT_LE(double(mask.width()) * mask.height(), kMaskWorkingPixels);
    const double k = mask.width() / 3000.0;
    const test::Mask m = test::MaskOf(mask);
    EXPECT_TRUE(m.at(int(1000 * k), int(1000 * k))) << "the backdrop inside the ring stays product";
    EXPECT_TRUE(m.at(int(1400 * k), int(1000 * k))) << "the ring";
    EXPECT_FALSE(m.at(int(1600 * k), int(1000 * k))) << "the backdrop beside it";
    EXPECT_FALSE(m.at(int(2602 * k), int(302 * k))) << "the speck";
}

TEST(MaskFactor, KeepsSmallPicturesAndThinOnesWhole) {
    struct Case {
        int width, height, factor;
    } cases[] = {
        {640, 480, 1},    // the picture's own pixels
        {2000, 1500, 3},  // 3 MP: 667 x 500
        {4000, 3000, 6},  // 12 MP
        {1000000, 2, 2},  // never more than the shorter side
        {1, 1000000, 1},
    };
    for (const Case& c : cases) EXPECT_EQ(MaskFactor(c.width, c.height), c.factor) << c.width << "x" << c.height;
}

}  // namespace
}  // namespace zamo
