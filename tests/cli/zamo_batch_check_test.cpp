// zamo-batch --check: pictures read and reported without a file written, the
// exit code of each outcome, JSON objects, a profile from the per-user
// folder, and a job whose targets come from every shipped profile making
// files that pass those profiles.

#include <filesystem>

#include <gtest/gtest.h>

#include "run_program.h"
#include "test_pictures.h"

namespace zamo {
namespace {
namespace fs = std::filesystem;
using test::Q;
using test::Ran;
using test::RunBatch;

// Splits at each newline. A final newline adds no empty last line, while an empty line in the
// middle is kept: "a\n\nb\n" gives "a", "", "b", and empty text gives none.
std::vector<std::string> Lines(const std::string& text) {
    std::vector<std::string> lines;
    for (std::size_t at = 0, end; at < text.size(); at = end + 1) {
        end = text.find('\n', at);
        if (end == std::string::npos) end = text.size();
        lines.push_back(text.substr(at, end - at));
    }
    return lines;
}

// A product photo: a textured product on a light, slightly grainy backdrop.
vips::VImage ProductPhoto() {
    using vips::VImage;
    auto grain = [](int w, int h, double sigma) {
        return VImage::gaussnoise(w, h, VImage::option()->set("mean", 0)->set("sigma", sigma));
    };
    // The noise adds grain so the picture is not flat colour; the sum is cast back to 8-bit
    // samples.
    const VImage backdrop = (test::Solid(1600, 1200, {214, 212, 208}) + grain(1600, 1200, 2)).cast(VIPS_FORMAT_UCHAR);
    const VImage product = (test::Solid(600, 800, {90, 60, 140}) + grain(600, 800, 35)).cast(VIPS_FORMAT_UCHAR);
    // The 600×800 product at (500, 200) ends at (1100, 1000), inside the 1600×1200 backdrop; the
    // copy marks the result as sRGB.
    return backdrop.insert(product, 500, 200).copy(VImage::option()->set("interpretation", VIPS_INTERPRETATION_sRGB));
}

class ZamoBatchCheckTest : public ::testing::Test {
protected:
    // The sizes sit on either side of the limits the tests expect: 999 is just under a 1000
    // minimum, and 1200 is over an 800 maximum.
    ZamoBatchCheckTest() {
        fs::create_directory(dir_.path() / "in");
        test::WritePicture(test::Solid(999, 999, test::kWhite), dir_ / "in/small.jpg");
        test::WritePicture(test::Solid(1200, 1200, test::kWhite), dir_ / "in/large.jpg");
    }
    // Run in the scratch folder, so a file written anywhere there shows.
    Ran Check(const std::string& args, const std::string& env = "") {
        // Goes through a shell from the scratch folder, so relative paths like in/small.jpg
        // resolve there; `env` is placed before the program as assignments for that one command.
        return test::RunCommand("cd " + Q(dir_.path().string()) + " && " + env + " " + ZAMO_BATCH_PATH + " " + args +
                                " 2>&1");
    }

    test::ScratchDir dir_;
};

// A warning alone exits 0, while a missing listed file or a failed rule exits 1; in every case the
// scratch folder must still hold only in/ with its two pictures.
TEST_F(ZamoBatchCheckTest, ReportsEveryCheckAndWritesNothing) {
    const Ran warned = Check("--check etsy in/small.jpg");
    EXPECT_EQ(warned.exitCode, 0) << "a warning is no failure: " << warned.output;
    EXPECT_NE(warned.output.find("[警告] 图片 999×999: 小于放大所需的 2000 像素"), std::string::npos) << warned.output;

    // A listed file that is not there is named, and the check is no pass.
    const Ran missing = Check("--check etsy in/small.jpg in/gone.jpg");
    EXPECT_EQ(missing.exitCode, 1) << missing.output;
    EXPECT_NE(missing.output.find("gone.jpg"), std::string::npos) << missing.output;

    const Ran failed = Check("--check amazon-main,taobao-white in");
    EXPECT_EQ(failed.exitCode, 1) << failed.output;
    EXPECT_NE(failed.output.find("[警告] 主图 999×999: 小于放大所需的 1000 像素"), std::string::npos) << failed.output;
    EXPECT_NE(failed.output.find("[不通过] 白底图 1200×1200: 大于最大的 800 像素"), std::string::npos) << failed.output;
    EXPECT_EQ(test::FilesIn(dir_.path().string()), (std::vector<std::string>{"in"})) << "no output folder, no log";
    EXPECT_EQ(test::FilesIn(dir_ / "in"), (std::vector<std::string>{"large.jpg", "small.jpg"}));
}

TEST_F(ZamoBatchCheckTest, JsonGivesOneObjectAPictureWithEveryCheck) {
    // Standard error is dropped, so only the JSON lines on standard output are counted: one per
    // picture, two in all.
    const Ran ran = Check("--check taobao-main,ebay --json in 2>/dev/null");
    EXPECT_EQ(ran.exitCode, 0) << ran.output;
    const std::vector<std::string> lines = Lines(ran.output);
    ASSERT_EQ(lines.size(), 2u) << ran.output;
    for (const std::string& line : lines) {
        EXPECT_EQ(line.front(), '{');
        EXPECT_NE(line.find("\"profile\":\"taobao-main\""), std::string::npos) << line;
        EXPECT_NE(line.find("\"profile\":\"ebay\""), std::string::npos) << line;
        EXPECT_NE(line.find("{\"check\":\"zoomSide\",\"verdict\":"), std::string::npos) << line;
    }
    // large.jpg comes first, so the folder's pictures are reported in name order.
    EXPECT_NE(lines[0].find("\"path\":\"in/large.jpg\",\"verdict\":\"warn\""), std::string::npos) << lines[0];
    EXPECT_NE(lines[1].find("{\"check\":\"zoomSide\",\"verdict\":\"warn\",\"value\":\"999×999\",\"limit\":\"1600\""),
              std::string::npos)
        << lines[1];
}

TEST_F(ZamoBatchCheckTest, AnUnknownProfileIsBadUseNamingIt) {
    const Ran ran = Check("--check amazon-main,no-such-shop in");
    EXPECT_EQ(ran.exitCode, 2);
    EXPECT_NE(ran.output.find("未知的商城规则: no-such-shop"), std::string::npos) << ran.output;
    // A list made only of a comma names no profile and is also refused as bad use.
    EXPECT_EQ(Check("--check , in").exitCode, 2);
}

TEST_F(ZamoBatchCheckTest, FindsAProfileInThePerUserFolder) {
    test::ScratchDir home;
    // The per-user profiles are searched under XDG_DATA_HOME in Zamo/Zamo/profiles; the file's
    // stem my-shop is what --check names.
    fs::create_directories(home.path() / "Zamo/Zamo/profiles");
    test::WriteText(home / "Zamo/Zamo/profiles/my-shop.ini", "[Profile]\nname=我的店\npicture=主图\nminSide=1000\n");
    // minSide=1000 fails the 999×999 picture, so the run exits 1.
    const Ran ran = Check("--check my-shop in", "XDG_DATA_HOME=" + Q(home.path().string()));
    EXPECT_EQ(ran.exitCode, 1) << ran.output;
    EXPECT_NE(ran.output.find("my-shop 我的店: 不通过"), std::string::npos) << ran.output;
    EXPECT_NE(ran.output.find("[不通过] 主图 999×999: 小于最小的 1000 像素"), std::string::npos) << ran.output;
}

// Every profile the program ships, made into a target, makes a file that
// passes that profile: its target keys and its rules agree.
TEST_F(ZamoBatchCheckTest, EveryShippedProfileMakesAFileThatPassesIt) {
    // Sorting fixes which target number each profile gets and the order in which the checks
    // appear.
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(ZAMO_PROFILES_DIR)) names.push_back(entry.path().stem().string());
    std::sort(names.begin(), names.end());
    // At least eight files shows that the profiles folder was found and read.
    ASSERT_GE(names.size(), 8u);
    std::string job = "[Job]\n", list;
    for (std::size_t i = 0; i < names.size(); ++i) {
        // One target per profile, with its folder and its profile both named after it.
        job += "[Target." + std::to_string(i + 1) + "]\nfolder=" + names[i] + "\nprofile=" + names[i] + "\n";
        list += (i ? "," : "") + names[i];
    }
    test::WriteText(dir_ / "job.ini", job);
    test::WritePicture(ProductPhoto(), dir_ / "photo.jpg");

    // Given --job and --out, the checks run on the files the job makes, which is why each path
    // below is out/<profile>/photo.JPG.
    const Ran ran = Check("--job job.ini --out out --json --check " + list + " photo.jpg 2>/dev/null");
    EXPECT_EQ(ran.exitCode, 0) << ran.output;
    std::vector<std::string> checks;
    for (const std::string& line : Lines(ran.output))
        if (line.starts_with("{\"path\"")) checks.push_back(line);
    ASSERT_EQ(checks.size(), names.size()) << ran.output;
    for (std::size_t i = 0; i < names.size(); ++i) {
        SCOPED_TRACE(names[i]);
        EXPECT_NE(checks[i].find("\"path\":\"out/" + names[i] + "/photo.JPG\""), std::string::npos) << checks[i];
        // Checked against its own profile only, and never failing it.
        EXPECT_NE(checks[i].find("\"profiles\":[{\"profile\":\"" + names[i] + "\""), std::string::npos) << checks[i];
        // Looks for a second "profile": after the first one; none shows the file was checked
        // against one profile only.
        EXPECT_EQ(checks[i].find("\"profile\":", checks[i].find("\"profile\":") + 1), std::string::npos);
        // Warnings are allowed; only a failing verdict breaks the test.
        EXPECT_EQ(checks[i].find("\"verdict\":\"fail\""), std::string::npos) << checks[i];
    }
}

}  // namespace
}  // namespace zamo
