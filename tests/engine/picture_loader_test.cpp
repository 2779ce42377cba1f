/*
 * Tests the loader layer. ReadPictureHeader reads the size, orientation and format facts, and it
 * refuses forged, unlisted or undersized files before any pixels are decoded. LoadPicture then
 * decodes using that header, optionally at a JPEG shrink factor of the kind JpegShrinkFor chooses.
 * LoadAndFit and LoadFittedPicture are driven through this layer to check that errors surface with
 * the right step and code. Some fixtures are assembled byte by byte with the helpers below, so
 * that a file claims a size its data cannot hold.
 */
#include "engine/picture_loader.h"
#include "engine/fitted_picture.h"

#include <cstdint>
#include <cstdlib>
#include <fstream>

#include <gtest/gtest.h>

#include "engine/engine_runtime.h"
#include "engine/load_and_fit.h"
#include "test_pictures.h"

namespace zamo {
namespace {
using test::kBlue;
using test::kRed;

std::uint32_t Crc32(const std::string& bytes) {
    // Bitwise CRC-32 of the kind each PNG chunk carries over its type and data. 0u - (crc & 1) is
    // all ones when the low bit is set and zero otherwise, so the polynomial is XORed in without a
    // branch.
    std::uint32_t crc = 0xFFFFFFFFu;
    for (unsigned char b : bytes) {
        crc ^= b;
        for (int k = 0; k < 8; ++k) crc = (crc >> 1) ^ (0xEDB88320u & (0u - (crc & 1u)));
    }
    return ~crc;
}

std::string BigEndian32(std::uint32_t v) {
    // PNG stores chunk lengths, widths and heights most significant byte first.
    return {char(v >> 24), char(v >> 16), char(v >> 8), char(v)};
}

// A PNG whose header claims width x height but which holds almost no data.
std::string PngBomb(std::uint32_t width, std::uint32_t height) {
    // The IHDR chunk carries the claimed width and height; its CRC covers the type and the 13 data
    // bytes but not the length field.
    std::string ihdr = "IHDR" + BigEndian32(width) + BigEndian32(height) + std::string("\x08\x02\x00\x00\x00", 5);
    std::string png = "\x89PNG\r\n\x1a\n";
    png += BigEndian32(13) + ihdr + BigEndian32(Crc32(ihdr));
    // The IDAT payload is a few fixed bytes, far too few for the pixels the header claims.
    const std::string idat = "IDAT" + std::string("\x78\x9c\x03\x00\x00\x00\x00\x01", 8);
    png += BigEndian32(8) + idat + BigEndian32(Crc32(idat));
    const std::string iend = "IEND";
    // IEND has no data, so its length field is 0 and its CRC covers only the type.
    return png + BigEndian32(0) + iend + BigEndian32(Crc32(iend));
}

class PictureLoaderTest : public ::testing::Test {
protected:
    test::ScratchDir dir_;
};

TEST_F(PictureLoaderTest, ExifOrientationSixComesOutUpright) {
    // Upright: 40 wide, 60 high, red top half, blue bottom half. Stored turned
    // a quarter counter-clockwise, with the tag that says "turn clockwise".
    const auto upright = test::RowBands(40, 60, {30, 60}, {kRed, kBlue});
    auto stored = upright.rot(VIPS_ANGLE_D270).copy();
    stored.set(VIPS_META_ORIENTATION, 6);
    const std::string path = dir_ / "phone.jpg";
    stored.jpegsave(path.c_str(), vips::VImage::option()->set("Q", 95));

    // The header reports the stored orientation tag together with the upright size, 40 x 60, not
    // the stored 60 x 40.
    Result<PictureHeader> header = ReadPictureHeader(path);
    ASSERT_TRUE(header.ok());
    EXPECT_EQ(header.value().orientation, 6);
    EXPECT_EQ(header.value().width, 40);
    EXPECT_EQ(header.value().height, 60);

    JobSettings job;
    job.sizeMode = kOriginalSize;
    Result<vips::VImage> canvas = LoadAndFit(job, path);
    ASSERT_TRUE(canvas.ok());
    EXPECT_EQ(canvas.value().width(), 40);
    EXPECT_EQ(canvas.value().height(), 60);
    // The 2-pixel inset and a tolerance of 30 allow for JPEG loss at the picture's edges and at
    // the red/blue seam on row 30.
    EXPECT_TRUE(test::RegionIs(canvas.value(), 2, 2, 36, 24, kRed, 30));
    EXPECT_TRUE(test::RegionIs(canvas.value(), 2, 34, 36, 24, kBlue, 30));
}

TEST_F(PictureLoaderTest, EmbeddedProfileIsConvertedToSrgb) {
    // A saturated sRGB orange stored in Display P3 numbers with the P3 profile.
    const test::Rgb orange{255, 120, 0};
    // Converting sRGB orange into P3 numbers and embedding that profile means a loader that
    // ignored the profile would return visibly different values.
    const auto p3 = test::Solid(16, 16, orange).icc_transform("p3", vips::VImage::option()->set("input_profile", "srgb"));
    const std::string path = dir_ / "p3.png";
    p3.pngsave(path.c_str());
    const test::Rgb stored = test::PixelAt(vips::VImage::new_from_file(path.c_str()), 0, 0);
    ASSERT_GT(std::abs(stored[0] - orange[0]) + std::abs(stored[1] - orange[1]), 20)
        << "the fixture must differ from sRGB, or the test proves nothing";

    Result<PictureHeader> header = ReadPictureHeader(path);
    ASSERT_TRUE(header.ok());
    Result<vips::VImage> loaded = LoadPicture(path, header.value());
    ASSERT_TRUE(loaded.ok());
    // copy_memory forces the whole decode, and a tolerance of 4 allows for rounding across the two
    // conversions.
    EXPECT_TRUE(test::RegionIs(loaded.value().copy_memory(), 0, 0, 16, 16, orange, 4));
}

TEST_F(PictureLoaderTest, JpegShrinkLeavesTwiceTheTargetAndAPixelOnTheShorterSide) {
    // The expected shrink is the largest of 1, 2, 4 and 8 whose double does not exceed needed and
    // which is no larger than the shorter side. needed 12 gives 4 because 8 doubled is 16. A side
    // of 5 stops at 4, a side of 3 at 2, and a side of 1 at 1.
    struct Case {
        double needed;
        int width, height;
        int shrink;
    } cases[] = {
        {1.0, 4000, 3000, 1},  {3.9, 4000, 3000, 1}, {4.0, 4000, 3000, 2}, {12.0, 4000, 3000, 4},
        {40.0, 4000, 3000, 8}, {40.0, 4000, 5, 4},   {40.0, 3, 4000, 2},   {40.0, 4000, 1, 1},
    };
    for (const Case& c : cases) {
        PictureHeader header;
        header.width = c.width;
        header.height = c.height;
        EXPECT_EQ(JpegShrinkFor(c.needed, header), c.shrink) << c.needed << " " << c.width << "x" << c.height;
    }
}

// The decoder aborts the whole process when a shrink leaves no row: a strip
// one pixel high must load as it is, for the preview and for a small job.
TEST_F(PictureLoaderTest, ThinJpegShrinksNoFurtherThanItsShorterSide) {
    const std::string path = dir_ / "strip.jpg";
    // A 3200 x 1 strip: any shrink above 1 would leave it with no row.
    test::Solid(3200, 1, kRed).jpegsave(path.c_str());

    const Result<RgbaPixels> fitted = LoadFittedPicture(path, 200, 200);
    ASSERT_TRUE(fitted.ok());
    EXPECT_EQ(fitted.value().width, 200);

    JobSettings job;
    job.sizeMode = kMain310;
    EXPECT_TRUE(LoadAndFit(job, path).ok());

    Result<PictureHeader> header = ReadPictureHeader(path);
    ASSERT_TRUE(header.ok());
    // Asked directly for shrink 8 on a one-row strip, LoadPicture must fail, while the two callers
    // above, which pick their own shrink, succeed.
    EXPECT_FALSE(LoadPicture(path, header.value(), 8).ok()) << "a shrink past the shorter side is refused";
}

TEST_F(PictureLoaderTest, ShrinkOnLoadDecodesLargeJpegsAtAFraction) {
    const std::string path = dir_ / "camera.jpg";
    test::Solid(4000, 3000, kRed).jpegsave(path.c_str());
    Result<PictureHeader> header = ReadPictureHeader(path);
    ASSERT_TRUE(header.ok());
    EXPECT_TRUE(header.value().isJpeg);
    // Shrink 8 decodes 4000 x 3000 straight to 500 x 375.
    Result<vips::VImage> loaded = LoadPicture(path, header.value(), 8);
    ASSERT_TRUE(loaded.ok());
    EXPECT_EQ(loaded.value().width(), 500);
    EXPECT_EQ(loaded.value().height(), 375);
}

// A file name, the exact bytes written to it, and the error code LoadAndFit must report for it.
struct BadInput {
    const char* name;
    std::string content;
    int code;
};

TEST_F(PictureLoaderTest, BadInputIsRefusedWithAnError) {
    // The bytes of a real 300 x 300 JPEG, so that the first half of them makes a truncated file
    // with a valid start.
    const std::string fullJpeg = [&] {
        const std::string p = dir_ / "full.jpg";
        test::Solid(300, 300, kRed).jpegsave(p.c_str());
        return test::ReadText(p);
    }();
    // Empty and truncated files report kInvalidParameter, unrecognised text reports
    // kUnknownImageFormat, and the 20000-square bombs report kOutOfMemory; all of them fail at the
    // Draw step.
    const BadInput cases[] = {
        {"empty.jpg", "", kInvalidParameter},
        {"text.jpg", "this is not a picture\n", kUnknownImageFormat},
        {"truncated.jpg", fullJpeg.substr(0, fullJpeg.size() / 2), kInvalidParameter},
        {"bomb.png", PngBomb(20000, 20000), kOutOfMemory},
        {"bomb.bmp", test::BmpBomb(20000, 20000), kOutOfMemory},
    };
    for (const BadInput& c : cases) {
        const std::string path = dir_ / c.name;
        test::WriteText(path, c.content);
        JobSettings job;
        Result<vips::VImage> canvas = LoadAndFit(job, path);
        ASSERT_FALSE(canvas.ok()) << c.name;
        EXPECT_EQ(canvas.error().step, FailedStep::Draw) << c.name;
        EXPECT_EQ(canvas.error().code, c.code) << c.name << ": " << canvas.error().description;
    }
    // A path that does not exist has a code of its own, kFileNotFound.
    Result<vips::VImage> missing = LoadAndFit(JobSettings{}, dir_ / "missing.jpg");
    ASSERT_FALSE(missing.ok());
    EXPECT_EQ(missing.error().code, kFileNotFound);
}

// A progressive JPEG whose frame header claims width x height: the coefficients
// of the whole claimed size would be held while decoding.
std::string ProgressiveJpegClaiming(const test::ScratchDir& dir, int width, int height) {
    // Starts from a real 64 x 64 progressive JPEG, so every marker stays valid and only the
    // claimed size changes.
    const std::string p = dir / "small-progressive.jpg";
    test::Solid(64, 64, kRed).jpegsave(p.c_str(), vips::VImage::option()->set("interlace", true));
    std::string jpeg = test::ReadText(p);
    // The progressive frame header is followed by a 2-byte length and a 1-byte precision, so the
    // height sits at offsets 5-6 and the width at 7-8, each most significant byte first.
    const std::size_t sof = jpeg.find("\xFF\xC2");
    EXPECT_NE(sof, std::string::npos);
    jpeg[sof + 5] = char(height >> 8);
    jpeg[sof + 6] = char(height);
    jpeg[sof + 7] = char(width >> 8);
    jpeg[sof + 8] = char(width);
    return jpeg;
}

// Files that cannot hold the pixels they claim, even at their format's best
// compression, are refused from the header, before any pixel memory is taken;
// real pictures of flat colour, which compress best, still pass.
TEST_F(PictureLoaderTest, FilesFarTooSmallForTheirClaimedSizeAreRefused) {
    const struct {
        const char* name;
        std::string content;
    } forged[] = {
        {"claims-16000.png", PngBomb(16000, 16000)},
        {"claims-16000.jpg", ProgressiveJpegClaiming(dir_, 16000, 16000)},
    };
    // Both forged files must fail in ReadPictureHeader itself, with the loader's fixed description
    // text for such data.
    for (const auto& c : forged) {
        const std::string path = dir_ / c.name;
        test::WriteText(path, c.content);
        const Result<PictureHeader> header = ReadPictureHeader(path);
        ASSERT_FALSE(header.ok()) << c.name << " (" << c.content.size() << " bytes)";
        EXPECT_EQ(header.error().description, "图片数据损坏或不完整") << c.name;
    }
    // A flat 2000 x 2000 blue compresses as well as real content can, so in each format it marks
    // the floor the size check must still let through.
    const vips::VImage flat = test::Solid(2000, 2000, kBlue);
    for (const char* name : {"flat.png", "flat.jpg", "flat.gif", "flat.tiff"}) {
        const std::string path = dir_ / name;
        flat.write_to_file(path.c_str());
        EXPECT_TRUE(ReadPictureHeader(path).ok()) << name;
    }
    // A progressive JPEG must also be flagged in the header, and DecodeMemory must count at least
    // 2000 x 2000 x 6 bytes for it, the coefficients held while decoding.
    flat.jpegsave((dir_ / "flat-progressive.jpg").c_str(), vips::VImage::option()->set("interlace", true));
    const Result<PictureHeader> progressive = ReadPictureHeader(dir_ / "flat-progressive.jpg");
    ASSERT_TRUE(progressive.ok());
    EXPECT_TRUE(progressive.value().progressiveJpeg);
    EXPECT_GE(DecodeMemory(progressive.value()), 2000ull * 2000 * 6) << "every coefficient is held";
}

TEST_F(PictureLoaderTest, UntrustedDecodersAreBlocked) {
    // The .png name does not decide the format: the content is SVG, and the header read refuses it
    // with kUnknownImageFormat.
    const std::string path = dir_ / "drawing.png";  // an SVG in disguise
    test::WriteText(path, "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"10\" height=\"10\"/>");
    Result<PictureHeader> header = ReadPictureHeader(path);
    ASSERT_FALSE(header.ok());
    EXPECT_EQ(header.error().code, kUnknownImageFormat);
}

TEST_F(PictureLoaderTest, EveryListedFormatLoads) {
    // 64 x 32, red left half and blue right half, saved in each listed format.
    const auto picture = test::ColumnBands(64, 32, {32, 64}, {kRed, kBlue});
    for (const char* name : {"a.jpg", "a.png", "a.gif", "a.tiff", "a.bmp"}) {
        const std::string path = dir_ / name;
        if (std::string(name) == "a.bmp") {
            // BMP is made by an external convert command from a.png, which this loop has already
            // written, so the order of the list matters.
            std::system(("convert " + (dir_ / "a.png") + " BMP3:" + path).c_str());
        } else {
            picture.write_to_file(path.c_str());
        }
        Result<PictureHeader> header = ReadPictureHeader(path);
        ASSERT_TRUE(header.ok()) << name;
        Result<vips::VImage> loaded = LoadPicture(path, header.value());
        ASSERT_TRUE(loaded.ok()) << name;
        loaded.value() = loaded.value().copy_memory();  // decoders stream top to bottom
        // Tolerance 40 allows for lossy formats and for the seam at x 32.
        EXPECT_TRUE(test::RegionIs(loaded.value(), 4, 4, 20, 24, kRed, 40)) << name;
        EXPECT_TRUE(test::RegionIs(loaded.value(), 40, 4, 20, 24, kBlue, 40)) << name;
    }
}

}  // namespace
}  // namespace zamo
