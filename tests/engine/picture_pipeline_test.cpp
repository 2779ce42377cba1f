/*
 * Tests the render and encode path. RenderPicture builds the canvas and lays the watermark on
 * after turning and blurring. A RenderCaches object carried across calls must give the same bytes
 * as a render without it, and it must pick up a watermark file that changed on disk. OutputPath
 * applies the naming rules inside the output folder. EncodeRendered searches for an encoding
 * within a size budget and asks a stop callback before each attempt.
 */
#include "engine/picture_pipeline.h"
#include "engine/output_name.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "test_pictures.h"

namespace zamo {
namespace {
using test::kBlue;
using test::kRed;
using test::kWhite;

class PicturePipelineTest : public ::testing::Test {
protected:
    test::ScratchDir dir_;
};

TEST_F(PicturePipelineTest, TurnsAndBlursThePictureButNeverTheWatermark) {
    // Source: left half blue, right half white; 200 x 100, kept at its size.
    const std::string source = dir_ / "source.png";
    test::ColumnBands(200, 100, {100, 200}, {kBlue, kWhite}).pngsave(source.c_str());
    const std::string mark = dir_ / "mark.png";
    test::Solid(20, 10, kRed).pngsave(mark.c_str());

    JobSettings job;
    job.sizeMode = kOriginalSize;
    job.rotationMode = 2;  // clockwise: the blue half ends on top
    job.blurAmount = 3;
    job.imageWatermark = true;
    job.watermarkImage = mark;
    job.watermarkMatrix[3][3] = 1;
    job.imagePosition = kBottomRight;

    Result<Rendered> rendered = RenderPicture(job, source);
    ASSERT_TRUE(rendered.ok());
    ASSERT_TRUE(rendered.value().layerErrors.empty());
    const vips::VImage out = rendered.value().canvas;
    // Turned a quarter, 200 x 100 becomes 100 x 200, with blue on rows 0-99 and white on 100-199;
    // the region checks stop 10 px short of the blurred seam.
    ASSERT_EQ(out.width(), 100);
    ASSERT_EQ(out.height(), 200);
    EXPECT_TRUE(test::RegionIs(out, 0, 0, 100, 90, kBlue, 0));
    // A width of 70 keeps this check clear of the watermark, which begins at x 75.
    EXPECT_TRUE(test::RegionIs(out, 0, 110, 70, 90, kWhite, 0));
    // The seam between the halves is blurred ...
    const test::Rgb seam = test::PixelAt(out, 50, 100);
    EXPECT_GT(seam[0], 20);
    EXPECT_LT(seam[0], 235);
    // ... the watermark, laid on afterwards on the turned canvas, is not.
    EXPECT_TRUE(test::RegionIs(out, 75, 185, 20, 10, kRed, 0));
}

TEST_F(PicturePipelineTest, KeptPicturesRenderAlikeAndFollowTheirFiles) {
    const std::string source = dir_ / "source.png";
    test::Solid(300, 200, kBlue).pngsave(source.c_str());
    const std::string mark = dir_ / "mark.png";
    test::Solid(40, 20, kRed).pngsave(mark.c_str());
    JobSettings job;
    job.sizeMode = kCustomSize;
    job.width = 150;
    job.height = 100;
    job.imageWatermark = true;
    job.watermarkImage = mark;
    job.watermarkMatrix[3][3] = 1;
    job.imagePosition = kTopLeft;

    // write_to_memory returns a g_free-owned copy of the raw pixels; it is copied into a vector
    // and then released.
    const auto bytes = [](const Result<Rendered>& r) {
        std::size_t size = 0;
        void* data = r.value().canvas.write_to_memory(&size);
        std::vector<std::uint8_t> out(static_cast<std::uint8_t*>(data), static_cast<std::uint8_t*>(data) + size);
        g_free(data);
        return out;
    };
    RenderCaches caches;
    std::vector<std::uint8_t> red;
    // Both rounds use the same caches object, so a first and a repeated use of it are each
    // compared with a render that has no cache.
    for (int round = 0; round < 2; ++round) {
        const auto kept = RenderPicture(job, source, &caches);
        ASSERT_TRUE(kept.ok());
        red = bytes(kept);
        EXPECT_EQ(red, bytes(RenderPicture(job, source))) << "round " << round;
    }
    // A watermark file replaced under the same name is read again.
    test::Solid(40, 20, kWhite).pngsave(mark.c_str());
    // The modification time is pushed 5 s forward, so the change shows even where the file
    // system's time resolution would report the same time.
    std::filesystem::last_write_time(mark, std::filesystem::last_write_time(mark) + std::chrono::seconds(5));
    const auto changed = RenderPicture(job, source, &caches);
    ASSERT_TRUE(changed.ok());
    EXPECT_NE(bytes(changed), red);
    EXPECT_EQ(bytes(changed), bytes(RenderPicture(job, source)));
}

TEST_F(PicturePipelineTest, OutputPathsFollowTheNamingRules) {
    JobSettings job;
    job.outputFolder = "/out";
    EXPECT_EQ(OutputPath(job, "/in/shoe.jpg", 3), "/out/shoe.JPG");
    job.rename = true;
    job.outputFormat = "BMP";
    EXPECT_EQ(OutputPath(job, "/in/shoe.jpg", 3), "/out/Zamo_0003.bmp");
}

TEST_F(PicturePipelineTest, ABudgetSearchStopsWhenAskedBeforeItsNextEncoding) {
    // Noise keeps files large, so a 1 KB budget makes the search go on.
    auto band = [] { return vips::VImage::gaussnoise(200, 200, vips::VImage::option()->set("sigma", 60.0)); };
    const vips::VImage noise = vips::VImage::bandjoin({band(), band(), band()}).cast(VIPS_FORMAT_UCHAR);
    JobSettings job;
    // A 1 KB budget cannot be met by 200 x 200 noise, so a search that is never stopped tries more
    // than two encodings and returns a result that does not fit.
    job.maxKB = 1;
    const Result<BudgetedEncoding> whole = EncodeRendered(job, noise, [] { return false; });
    ASSERT_TRUE(whole);
    EXPECT_FALSE(whole.value().fits());
    EXPECT_GT(whole.value().encodes, 2);

    // The callback is asked before each encoding: allowing 0 or 2 means it is asked 1 or 3 times,
    // after which the search fails without encoding again.
    for (int allowed : {0, 2}) {
        int asked = 0;
        const Result<BudgetedEncoding> stopped = EncodeRendered(job, noise, [&] { return asked++ >= allowed; });
        EXPECT_FALSE(stopped) << allowed;
        EXPECT_EQ(asked, allowed + 1) << "no encoding after the answer";
    }
}

}  // namespace
}  // namespace zamo
