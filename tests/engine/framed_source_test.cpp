#include "engine/framed_source.h"

#include <gtest/gtest.h>

#include <cmath>

#include "engine/picture_loader.h"
#include "engine/picture_pipeline.h"
#include "test_pictures.h"

namespace zamo {
namespace {

using vips::VImage;

class FramedSourceTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() { test::StartTestEngine(); }
};

// A 4000 x 3000 JPEG on a grey sweep with a checkerboard of 2-pixel squares
// `side` pixels wide in its middle: the pattern survives only a decode at
// full size, a shrunk one averages it to flat grey.
std::string FinePatternPhoto(const test::ScratchDir& dir, int side) {
    const VImage xy = VImage::xyz(side, side);
    const VImage squares = ((xy[0] / 2).cast(VIPS_FORMAT_INT) + (xy[1] / 2).cast(VIPS_FORMAT_INT)) % 2;
    const VImage pattern =
        (squares == 0).ifthenelse(std::vector<double>{20, 20, 160}, std::vector<double>{230, 200, 20});
    const VImage photo = test::Solid(4000, 3000, {214, 212, 208}).insert(pattern, 2000 - side / 2, 1500 - side / 2);
    const std::string path = dir / ("pattern-" + std::to_string(side) + ".jpg");
    photo.jpegsave(path.c_str(), VImage::option()->set("Q", 95)->set("subsample_mode", VIPS_FOREIGN_SUBSAMPLE_OFF));
    return path;
}

JobSettings FramedMainPicture() {
    JobSettings job;
    job.sizeMode = kMain500;
    job.width = job.height = 500;
    job.cropToFit = true;
    job.frame.frameProduct = true;
    return job;
}

TEST_F(FramedSourceTest, ASmallProductIsDecodedAgainFinerALargeOneIsNot) {
    test::ScratchDir dir;
    struct Case {
        int side;
        int decodes;         // the picture's own, and one finer for the small product
        double leastSpread;  // of the product's middle on the canvas: the pattern kept
    } cases[] = {
        // 2000 px decoded at shrink 2 are 1000, more than the 425 the canvas
        // needs: one decode, the pattern averaged away as in any shrunk decode.
        {2000, 1, 0},
        // 400 px decoded at shrink 2 would be enlarged to 425: decoded again at
        // full size, where the 2-pixel squares are still there.
        {400, 2, 40},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.side);
        const std::string path = FinePatternPhoto(dir, c.side);
        const JobSettings job = FramedMainPicture();
        const std::uint64_t before = PicturesDecoded();
        Result<Rendered> rendered = RenderPicture(job, path);
        ASSERT_TRUE(rendered) << rendered.error().description;
        EXPECT_EQ(PicturesDecoded() - before, std::uint64_t(c.decodes));
        const VImage& canvas = rendered.value().canvas;
        ASSERT_EQ(canvas.width(), 500);
        ASSERT_EQ(canvas.height(), 500);
        const double spread = canvas.extract_area(200, 200, 100, 100).extract_band(0).deviate();
        if (c.leastSpread > 0) EXPECT_GT(spread, c.leastSpread);
        // The product fills 85 % of the canvas either way.
        const test::Box ink = test::InkBox(canvas, test::kWhite);
        EXPECT_NEAR(ink.x1 - ink.x0, 425, 5);
        EXPECT_NEAR(ink.y1 - ink.y0, 425, 5);
    }
}

TEST_F(FramedSourceTest, TheMemoryPlanCountsTheHeldDecodeTheMaskAndTheFinerDecode) {
    test::ScratchDir dir;
    const std::string path = FinePatternPhoto(dir, 400);
    JobSettings plain = FramedMainPicture();
    plain.frame.frameProduct = false;
    Result<std::uint64_t> without = PictureMemoryNeed(plain, path);
    Result<std::uint64_t> with = PictureMemoryNeed(FramedMainPicture(), path);
    ASSERT_TRUE(without && with);
    Result<PictureHeader> header = ReadPictureHeader(path);
    ASSERT_TRUE(header);
    // Shrink 2: 2000 x 1500 held at 3 bytes a pixel, and a full-size decode beside it.
    const std::uint64_t held = 2000ull * 1500 * 3;
    EXPECT_GE(with.value() - without.value(), held + DecodeMemory(header.value(), 1));
    EXPECT_EQ(with.value() - without.value(), FramingMemory(header.value(), 2));
}

}  // namespace
}  // namespace zamo
