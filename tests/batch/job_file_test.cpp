/*
 * Tests reading and writing job files: the start values of a fresh JobSettings, round trips
 * through JobFileText and ParseJobFile, and refusal of bad values with an error that names the
 * key. ParseJobFile returns an error only on failure and applies nothing from a refused text, so
 * the job stays equal to JobSettings{}. LoadJobFile reads from disk and resolves relative paths
 * against that file's folder. Section and key names ignore case, CR, CRLF and LF all end a line,
 * and a section such as [Other] is skipped.
 */
#include "batch/job_file.h"

#include <gtest/gtest.h>

#include "test_pictures.h"

namespace zamo {
namespace {

TEST(JobFile, MissingKeysKeepTheStartValues) {
    JobSettings job;
    // Only the keys in the text change; sizeMode=2 reads as kMain500, and width 500 is not set on
    // expected, so it must equal the start width.
    ASSERT_FALSE(ParseJobFile("[Job]\nsizeMode=2\nwidth=500\nheight=500\ntextColor=#FF8000\n", job));
    EXPECT_EQ(job.sizeMode, kMain500);
    EXPECT_EQ(job.textColor, 0x0080FFu) << "red in the low byte";
    JobSettings expected;
    expected.sizeMode = kMain500;
    expected.height = 500;
    // #FF8000, put into the red-in-low-byte order, gives 0x0080FF.
    expected.textColor = 0x0080FF;
    EXPECT_EQ(job, expected);
}

TEST(JobFile, StartValues) {
    const JobSettings job;
    EXPECT_EQ(job.fontName, "宋体");
    EXPECT_EQ(job.textSize, 9);
    EXPECT_EQ(job.outputFormat, "JPG");
    EXPECT_EQ(job.jpegQuality, 80);
    EXPECT_EQ(job.renamePrefix, "Zamo_");
    EXPECT_TRUE(job.cropToFit);
    EXPECT_EQ(job.xCutMode, 1);
    EXPECT_EQ(job.yCutMode, 0);
    // The watermark opacity lives in this cell of the watermark matrix and starts at 0.8.
    EXPECT_FLOAT_EQ(job.watermarkMatrix[3][3], 0.8f);
    EXPECT_TRUE(IsIdentity(job.colorMatrix));
}

TEST(JobFile, EveryFieldSurvivesARoundTrip) {
    JobSettings job;
    job.sizeMode = kCustomSize;
    // 640.5 and 12.25 are exact in binary, so exact equality after the text round trip is a fair
    // check.
    job.width = 640.5f;
    job.height = 480;
    job.cropToFit = false;
    job.xCutMode = 2;
    job.yCutMode = 1;
    job.pictureStartX = 12.25f;
    job.colorMatrix[0][0] = 0.33f;
    job.colorMatrix[4][2] = -0.5f;
    job.borderFile = "/frames/gold.png";
    job.textWatermark = true;
    job.watermarkText = "小店 Shop";
    job.fontName = "Noto Sans";
    job.textSize = 24;
    job.textColor = 0x123456;
    job.textPosition = kCustomPosition;
    job.textPosX = 0.125;
    job.imageWatermark = true;
    job.watermarkImage = "/sy/logo.png";
    job.imageScale = 3.2f;
    job.watermarkMatrix[3][3] = 0.35f;
    job.imagePosition = kTopRight;
    job.imagePosY = 0.75;
    job.rotationMode = 4;
    job.blurAmount = 3;
    job.outputFormat = "TIFF";
    // A quality of zero must still be written and read back.
    job.jpegQuality = 0;
    job.maxKB = 120;
    job.sharpen = 2;
    // Each target holds its folder and its own key/value overrides.
    job.targets = {{"main", {{"width", "800"}, {"maxKB", "120"}}}, {"list/small", {{"outputFormat", "webp"}}}};
    job.rename = true;
    job.renamePrefix = "shop_";
    job.digits = 6;
    job.saveErrorLog = true;
    job.outputFolder = "/out";

    JobSettings back;
    ASSERT_FALSE(ParseJobFile(JobFileText(job), back));
    EXPECT_EQ(back, job) << JobFileText(back);
}

TEST(JobFile, BadValuesAreRefusedNamingTheKey) {
    // Besides malformed text, these cases test overflow. 3.5e38 is beyond a float. 1e38 fits a
    // float but is still refused for pictureStartX, and 1e308 is refused for textPosX. 3000000000
    // exceeds a 32-bit signed int.
    const char* cases[][2] = {
        {"sizeMode", "8"},        {"width", "abc"},         {"height", "nan"},
        {"cropToFit", "yes"},     {"xCutMode", "3"},        {"colorMatrix", "1,0,0"},
        {"textColor", "red"},     {"textColor", "#12345"},  {"textPosition", "6"},
        {"imageScale", "0"},      {"watermarkOpacity", "1e6"}, {"rotationMode", "-1"},
        {"width", "3.5e38"},      {"pictureStartX", "1e38"}, {"textPosX", "1e308"},
        {"imageScale", "1e38"},   {"textSize", "1001"},     {"blurAmount", "3000000000"},
        {"outputFormat", "HEIC"}, {"jpegQuality", "100.5"}, {"renamePrefix", "../up_"},
        {"digits", "-2"},         {"unknownKey", "1"},
    };
    for (const auto& [key, value] : cases) {
        JobSettings job;
        // A valid width line comes before the bad key, so a job still at its start values shows
        // nothing at all is applied from a refused file.
        const std::string text = std::string("[Job]\nwidth=310\n") + key + "=" + value + "\n";
        auto error = ParseJobFile(text, job);
        ASSERT_TRUE(error) << key << "=" << value;
        EXPECT_NE(error->find(key), std::string::npos) << *error;
        EXPECT_EQ(job, JobSettings{}) << "nothing applied from a refused file";
    }
}

TEST(JobFile, ValuesTheWindowCanHoldSurviveARoundTrip) {
    JobSettings job;
    job.watermarkMatrix[3][3] = 1.5f;  // the opacity box holds numbers above 100
    job.blurAmount = 100000;            // the engine limits the radius, the box does not
    job.digits = 100;
    job.textPosX = -0.25;               // nudged beyond the left edge
    JobSettings back;
    ASSERT_FALSE(ParseJobFile(JobFileText(job), back));
    EXPECT_EQ(back, job) << JobFileText(back);
    // Opacity is written as a percentage, so 1.5 becomes 150.
    EXPECT_NE(JobFileText(job).find("watermarkOpacity=150\n"), std::string::npos) << JobFileText(job);

    // Each opacity must come back bit-for-bit, so the percentage text must carry enough digits:
    // 0.355 and 0.333333 are not whole percentages.
    for (const float opacity : {0.355f, 0.8f, 0.0f, 0.333333f}) {
        job.watermarkMatrix[3][3] = opacity;
        ASSERT_FALSE(ParseJobFile(JobFileText(job), back));
        EXPECT_EQ(back.watermarkMatrix[3][3], opacity) << JobFileText(job);
    }
}

TEST(JobFile, SectionAndKeyNamesIgnoreCaseAndAnyLineEndEndsALine) {
    // The same job in CR-only, CRLF and LF text, with section and key names in different cases.
    for (const char* text : {"[JOB]\rSIZEMODE=2\rWidth=640\r", "[job]\r\nsizemode=2\r\nwidth=640\r\n",
                             "[Job]\nsizeMode=2\nwidth=640\n"}) {
        JobSettings job;
        ASSERT_FALSE(ParseJobFile(text, job)) << text;
        EXPECT_EQ(job.sizeMode, kMain500) << text;
        EXPECT_EQ(job.width, 640.0f) << text;
    }
}

TEST(JobFile, AFileThatIsNoJobIsRefused) {
    JobSettings job;
    // An empty text, keys with no section, a file with only another section, and an unclosed [Job
    // header each get an error naming [Job].
    for (const char* text : {"", "sizeMode=2\n", "[Upload]\nFtpName=ftp://host\n", "[Job sizeMode=2\n"}) {
        const auto error = ParseJobFile(text, job);
        ASSERT_TRUE(error) << text;
        EXPECT_NE(error->find("[Job]"), std::string::npos) << *error;
    }
    test::ScratchDir dir;
    // The job is reused across every refused case above and still equals the start values, so no
    // failure wrote into it.
    EXPECT_TRUE(LoadJobFile(dir.path().string(), job)) << "a folder given as the job file";
    EXPECT_EQ(job, JobSettings{});
}

TEST(JobFile, OtherSectionsCommentsAndFormatCaseAreTolerated) {
    JobSettings job;
    // The leading UTF-8 byte-order mark and the ';' comment are skipped, and the [Other] section's
    // sizeMode=99 is ignored. Spaces around key and value are trimmed, and the format is
    // upper-cased.
    ASSERT_FALSE(ParseJobFile("\xEF\xBB\xBF; saved by Zamo\r\n[Other]\nsizeMode=99\n[Job]\r\n outputFormat = png \r\n", job));
    EXPECT_EQ(job.outputFormat, "PNG");
    // sizeMode was never set inside [Job], so it keeps its start value.
    EXPECT_EQ(job.sizeMode, kLimitWidth);
}

TEST(JobFile, RelativePathsAreTakenFromTheJobFilesFolder) {
    test::ScratchDir dir;
    test::WriteText(dir / "job.ini", "[Job]\nborderFile=bk/gold.png\nwatermarkImage=/abs/logo.png\noutputFolder=out\n");
    JobSettings job;
    ASSERT_FALSE(LoadJobFile(dir / "job.ini", job));
    // A relative path is joined to the job file's folder; an absolute one is kept as written.
    EXPECT_EQ(job.borderFile, dir / "bk/gold.png");
    EXPECT_EQ(job.watermarkImage, "/abs/logo.png");
    EXPECT_EQ(job.outputFolder, dir / "out");
    // A missing file is an error.
    EXPECT_TRUE(LoadJobFile(dir / "missing.ini", job));
}

}  // namespace
}  // namespace zamo
