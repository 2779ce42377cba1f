// zamo-batch with a job of several output targets: every target's folder,
// the error log naming the target, JSON lines with every output, and a retry
// that skips only pictures whose every target is current.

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

int CountOf(const std::string& text, const std::string& part) {
    int n = 0;
    for (std::size_t at = 0; (at = text.find(part, at)) != std::string::npos; at += part.size()) ++n;
    return n;
}

class ZamoBatchTargetsTest : public ::testing::Test {
protected:
    ZamoBatchTargetsTest() {
        fs::create_directory(dir_.path() / "in");
        test::Solid(300, 200, test::kRed).write_to_file((dir_ / "in/a.png").c_str());
        test::Solid(200, 300, test::kBlue).write_to_file((dir_ / "in/b.png").c_str());
        WriteJob("");
    }
    void WriteJob(const std::string& mainKeys) {
        test::WriteText(dir_ / "job.ini",
                        "[Job]\nsizeMode=7\nwidth=120\nheight=120\nsaveErrorLog=1\n"
                        "[Target.1]\nfolder=main\n" + mainKeys +
                        "[Target.2]\nfolder=thumb\nwidth=40\nheight=40\noutputFormat=WEBP\n");
    }
    Ran Run(const std::string& extra = "") {
        return RunBatch("--jobs 2 --job " + Q(dir_ / "job.ini") + " --out " + Q(dir_ / "out") + " " + extra + " " +
                        Q(dir_ / "in"));
    }

    test::ScratchDir dir_;
};

TEST_F(ZamoBatchTargetsTest, EachTargetGetsItsFolderAndJsonListsEveryOutput) {
    const Ran ran = Run("--json");
    ASSERT_EQ(ran.exitCode, 0) << ran.output;
    EXPECT_EQ(test::FilesIn(dir_ / "out/main"), (std::vector<std::string>{"a.JPG", "b.JPG"}));
    EXPECT_EQ(test::FilesIn(dir_ / "out/thumb"), (std::vector<std::string>{"a.WEBP", "b.WEBP"}));
    const std::string outputs =
        "\"outputs\":[\"" + dir_ / "out/main/a.JPG" + "\",\"" + dir_ / "out/thumb/a.WEBP" + "\"]";
    EXPECT_NE(ran.output.find(outputs), std::string::npos) << ran.output;

    // A retry skips both pictures: every target's file is newer than its picture.
    const Ran again = Run("--json --skip-existing");
    ASSERT_EQ(again.exitCode, 0) << again.output;
    EXPECT_EQ(CountOf(again.output, "\"status\":\"skipped\""), 2) << again.output;
    // One target's file gone: that picture is made again, the other is not.
    fs::remove(dir_ / "out/thumb/b.WEBP");
    const Ran retry = Run("--json --skip-existing");
    EXPECT_EQ(CountOf(retry.output, "\"status\":\"skipped\""), 1) << retry.output;
    EXPECT_TRUE(fs::exists(dir_ / "out/thumb/b.WEBP"));
}

TEST_F(ZamoBatchTargetsTest, AnUnreachableBudgetIsLoggedNamingTheTargetAndTheOthersAreSaved) {
    // A 300 x 300 JPEG of noise never fits in 6 KB; the flat blue one does.
    WriteJob("width=300\nheight=300\nmaxKB=6\n");
    vips::VImage noise = vips::VImage::gaussnoise(300, 300, vips::VImage::option()->set("sigma", 80.0));
    vips::VImage::bandjoin({noise, noise.rot90(), noise.rot180()}).cast(VIPS_FORMAT_UCHAR).write_to_file((dir_ / "in/a.png").c_str());
    const Ran ran = Run();
    EXPECT_EQ(ran.exitCode, 1) << ran.output;
    EXPECT_EQ(test::FilesIn(dir_ / "out/main"), (std::vector<std::string>{"b.JPG"}));
    EXPECT_EQ(test::FilesIn(dir_ / "out/thumb"), (std::vector<std::string>{"a.WEBP", "b.WEBP"}));
    const std::string log = test::ReadText(dir_ / "out/ErrorLog.txt");
    EXPECT_NE(log.find(dir_ / "in/a.png" + " [main]在保存时发生错误:文件大小超过上限6KB,最小只能压缩到"), std::string::npos)
        << log;
}

}  // namespace
}  // namespace zamo
