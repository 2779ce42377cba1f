// zamo-batch run as a user runs it: a real process on real files.

#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#include <filesystem>

#include <gtest/gtest.h>

#include "engine/atomic_file.h"
#include "run_program.h"
#include "test_pictures.h"

namespace zamo {
namespace {
using test::kBlue;
using test::kGreen;
using test::kRed;
using test::Q;
using test::Ran;
using test::RunBatch;

// Three pictures in three formats and shapes, plus a text file. The tests show that when the
// folder is run, the text file gives neither an output nor an error line.
class ZamoBatchTest : public ::testing::Test {
protected:
    ZamoBatchTest() {
        std::filesystem::create_directory(dir_.path() / "in");
        test::Solid(120, 80, kRed).write_to_file((dir_ / "in/c.png").c_str());
        test::Solid(80, 120, kGreen).write_to_file((dir_ / "in/a.jpg").c_str());
        test::Solid(90, 90, kBlue).write_to_file((dir_ / "in/b.gif").c_str());
        test::WriteText(dir_ / "in/readme.txt", "not a picture");
    }
    test::ScratchDir dir_;
};

// The headless runner starts on machines without a desktop: no Qt library.
TEST(ZamoBatchProgram, NeedsNoQtLibrary) {
    // ldd prints the shared libraries the program loads.
    const Ran ldd = test::RunProgram("ldd", ZAMO_BATCH_PATH);
    ASSERT_EQ(ldd.exitCode, 0) << ldd.output;
    ASSERT_NE(ldd.output.find("libvips"), std::string::npos) << ldd.output;  // ldd listed the libraries
    EXPECT_EQ(ldd.output.find("libQt"), std::string::npos) << ldd.output;
}

TEST_F(ZamoBatchTest, FolderRunWithRenamingKeepsListOrder) {
    // sizeMode=1 gives the 310 x 310 outputs checked below; renaming numbers from 000 with three
    // digits.
    test::WriteText(dir_ / "job.ini", "[Job]\nsizeMode=1\nrename=1\nrenamePrefix=shop_\ndigits=3\noutputFormat=PNG\n");
    const Ran ran = RunBatch("--job " + Q(dir_ / "job.ini") + " --jobs 2 --out " + Q(dir_ / "out") + " " + Q(dir_ / "in"));
    ASSERT_EQ(ran.exitCode, 0) << ran.output;
    EXPECT_EQ(test::FilesIn(dir_ / "out"), (std::vector<std::string>{"shop_000.PNG", "shop_001.PNG", "shop_002.PNG"}));
    // Sorted by name: a.jpg (green), b.gif (blue), c.png (red).
    const test::Rgb expected[] = {kGreen, kBlue, kRed};
    for (int i = 0; i < 3; ++i) {
        const auto out = vips::VImage::new_from_file((dir_ / ("out/shop_00" + std::to_string(i) + ".PNG")).c_str());
        EXPECT_EQ(out.width(), 310);
        // The whole 310 x 310 area must match the expected colour, which ties each number to the
        // picture at that sorted position.
        EXPECT_TRUE(test::RegionIs(out.copy_memory(), 0, 0, 310, 310, expected[i], 12)) << i;
    }
}

TEST_F(ZamoBatchTest, FailuresGiveExitOneAndTheErrorLogInListOrder) {
    test::WriteText(dir_ / "in/broken.jpg", "garbage");
    test::WriteText(dir_ / "job.ini", "[Job]\nsaveErrorLog=1\n");
    // The missing file comes before the folder on the command line, so its error line comes first
    // in the log. Of the folder's entries, only broken.jpg is logged, so readme.txt is passed over
    // without an error.
    const std::string missing = dir_ / "gone.png";
    const Ran ran = RunBatch("--quiet --jobs 2 --job " + Q(dir_ / "job.ini") + " --out " + Q(dir_ / "out") + " " +
                             Q(missing) + " " + Q(dir_ / "in"));
    ASSERT_EQ(ran.exitCode, 1) << ran.output;
    // Log lines end in CRLF under a fixed heading, and the log ends with an empty line.
    const std::string expectedLog = std::string("在本次操作过程中产生下列错误,敬请检查相关图片:\r\n") + missing +
                                    "在显示图片时发生错误:(10)文件不存在或无法打开。\r\n" + (dir_ / "in/broken.jpg") +
                                    "在显示图片时发生错误:(13)不是可以识别的图片格式。\r\n\r\n";
    EXPECT_EQ(test::ReadText(dir_ / "out/ErrorLog.txt"), expectedLog);
    // --quiet still prints error lines.
    EXPECT_NE(ran.output.find(missing + "在显示图片时发生错误"), std::string::npos) << ran.output;
    // There is no output for the two pictures that failed, and nothing for readme.txt.
    EXPECT_EQ(test::FilesIn(dir_ / "out"), (std::vector<std::string>{"ErrorLog.txt", "a.JPG", "b.JPG", "c.JPG"}));
}

TEST_F(ZamoBatchTest, JobFileAppliesBorderWatermarksAndRotation) {
    std::filesystem::create_directory(dir_.path() / "bk");
    // A blue 50 x 50 frame with an opaque alpha band. Its inner 40 x 40 square is then drawn fully
    // transparent, leaving a 5-pixel edge.
    vips::VImage frame = test::Solid(50, 50, kBlue).bandjoin_const({255.0}).copy_memory();
    frame.draw_rect({0, 0, 0, 0}, 5, 5, 40, 40, vips::VImage::option()->set("fill", true));
    frame.pngsave((dir_ / "bk/frame.png").c_str());
    test::Solid(40, 20, kRed).pngsave((dir_ / "logo.png").c_str());
    // sizeMode=7 sizes to 300 x 200, and rotationMode=2 turns the result a quarter, as the size
    // checks below show.
    test::WriteText(dir_ / "job.ini",
                    "[Job]\nsizeMode=7\nwidth=300\nheight=200\nborderFile=bk/frame.png\nrotationMode=2\n"
                    "imageWatermark=1\nwatermarkImage=logo.png\nwatermarkOpacity=100\nimagePosition=4\n"
                    "textWatermark=1\nwatermarkText=小店\ntextSize=14\ntextColor=#000000\ntextPosition=2\n"
                    "outputFormat=PNG\n");
    const Ran ran = RunBatch("--quiet --job " + Q(dir_ / "job.ini") + " --out " + Q(dir_ / "out") + " " +
                             Q(dir_ / "in/b.gif"));
    ASSERT_EQ(ran.exitCode, 0) << ran.output;
    const auto out = vips::VImage::new_from_file((dir_ / "out/b.PNG").c_str()).copy_memory();
    ASSERT_EQ(out.width(), 200) << "turned a quarter: 300 x 200 becomes 200 x 300";
    ASSERT_EQ(out.height(), 300);
    EXPECT_TRUE(test::RegionIs(out, 0, 282, 200, 18, kBlue, 8)) << "the frame, drawn after turning";
    EXPECT_TRUE(test::RegionIs(out, 182, 0, 18, 300, kBlue, 8));
    // The 40 x 20 logo centred on 200 x 300 starts at ((200 - 40) / 2, (300 - 20) / 2) = (80,
    // 140), with no tolerance.
    EXPECT_TRUE(test::RegionIs(out, 80, 140, 40, 20, kRed, 0)) << "the logo in the centre";
    // The search starts at (5, 5), inside the frame's edge, and covers a 60 x 30 area.
    EXPECT_FALSE(test::InkBox(out.extract_area(5, 5, 60, 30), kBlue, 90).empty()) << "text top left";
}

// Without saveErrorLog, the failed picture leaves the output folder empty, with no ErrorLog.txt.
TEST_F(ZamoBatchTest, WithoutTheLogOptionNoLogFileIsWritten) {
    test::WriteText(dir_ / "in/broken.jpg", "garbage");
    const Ran ran = RunBatch("--quiet --out " + Q(dir_ / "out") + " " + Q(dir_ / "in/broken.jpg"));
    EXPECT_EQ(ran.exitCode, 1);
    EXPECT_TRUE(test::FilesIn(dir_ / "out").empty());
}

TEST_F(ZamoBatchTest, BadJobOrCommandLineIsRefusedBeforeAnyPicture) {
    // A quality of 120 is refused by name, and nothing is made, not even the output folder.
    test::WriteText(dir_ / "bad.ini", "[Job]\njpegQuality=120\n");
    const Ran badKey = RunBatch("--job " + Q(dir_ / "bad.ini") + " --out " + Q(dir_ / "out") + " " + Q(dir_ / "in"));
    EXPECT_EQ(badKey.exitCode, 2);
    EXPECT_NE(badKey.output.find("jpegQuality"), std::string::npos) << badKey.output;
    EXPECT_FALSE(std::filesystem::exists(dir_ / "out"));

    // A non-number for --jobs, no arguments at all, and a job file that does not exist also give
    // exit 2.
    EXPECT_EQ(RunBatch("--jobs nine " + Q(dir_ / "in")).exitCode, 2);
    EXPECT_EQ(RunBatch("").exitCode, 2);
    EXPECT_EQ(RunBatch("--job " + Q(dir_ / "none.ini") + " " + Q(dir_ / "in")).exitCode, 2);
}

// A border or watermark that cannot be read still leaves the picture saved,
// but its error line makes the run a failure.
TEST_F(ZamoBatchTest, AnyErrorLineMakesTheExitCodeOne) {
    // An absolute path to a border file that does not exist.
    test::WriteText(dir_ / "job.ini", "[Job]\nborderFile=" + dir_ / "gone.png" + "\n");
    const Ran ran = RunBatch("--quiet --job " + Q(dir_ / "job.ini") + " --out " + Q(dir_ / "out") + " " +
                             Q(dir_ / "in/a.jpg"));
    EXPECT_EQ(ran.exitCode, 1) << ran.output;
    EXPECT_NE(ran.output.find("在添加边框时发生错误"), std::string::npos) << ran.output;
    // The picture is still saved in spite of the error line.
    EXPECT_EQ(test::FilesIn(dir_ / "out"), std::vector<std::string>{"a.JPG"});
}

TEST_F(ZamoBatchTest, TextWiderThanAnySurfaceIsDrawnCutAndTheRunGoesOn) {
    std::string text;
    // Thirty wide characters at size 1000 are far wider than the pictures.
    for (int i = 0; i < 30; ++i) text += "长";
    test::WriteText(dir_ / "job.ini", "[Job]\ntextWatermark=1\nwatermarkText=" + text + "\ntextSize=1000\n"
                                      "textPosition=4\noutputFormat=PNG\n");
    const Ran ran = RunBatch("--quiet --job " + Q(dir_ / "job.ini") + " --out " + Q(dir_ / "out") + " " +
                             Q(dir_ / "in"));
    // Unlike the unreadable border, cut text gives no error line, so the exit code stays 0.
    ASSERT_EQ(ran.exitCode, 0) << ran.output;
    EXPECT_EQ(test::FilesIn(dir_ / "out"), (std::vector<std::string>{"a.PNG", "b.PNG", "c.PNG"}));
}

TEST_F(ZamoBatchTest, MemoryOptionBoundsWhatPicturesMayTake) {
    // Zero, a non-number, a negative value and one too large are each refused with exit 2.
    for (const char* bad : {"0", "many", "-5", "99999999999"})
        EXPECT_EQ(RunBatch("--memory " + std::string(bad) + " " + Q(dir_ / "in")).exitCode, 2) << bad;
    // A 4000 x 3000 picture kept at its own size needs far more than 1 MB.
    test::Solid(4000, 3000, kRed).write_to_file((dir_ / "big.png").c_str());
    // sizeMode=6 keeps the picture at its own size, so all 4000 x 3000 pixels reach the budget
    // check.
    test::WriteText(dir_ / "job.ini", "[Job]\nsizeMode=6\n");
    // With a 1 MB budget, the big picture fails with error (3) while the 80 x 120 one is still
    // saved, so one picture over budget does not stop the run.
    const Ran ran = RunBatch("--quiet --memory 1 --job " + Q(dir_ / "job.ini") + " --out " + Q(dir_ / "out") + " " +
                             Q(dir_ / "big.png") + " " + Q(dir_ / "in/a.jpg"));
    EXPECT_EQ(ran.exitCode, 1) << ran.output;
    EXPECT_NE(ran.output.find(dir_ / "big.png" + "在显示图片时发生错误:(3)处理这张图片需要约"), std::string::npos)
        << ran.output;
    EXPECT_NE(ran.output.find("超过了内存上限1MB"), std::string::npos) << ran.output;
    EXPECT_EQ(test::FilesIn(dir_ / "out"), std::vector<std::string>{"a.JPG"}) << "the small picture fits";
}

// The border picture is held for the whole run: it alone over the budget
// refuses the run before any picture, naming both figures; beside the
// pictures it leaves them only the rest of the budget.
TEST_F(ZamoBatchTest, BorderPictureCountsAgainstTheMemoryBudget) {
    const std::string border = dir_ / "frame.png";
    // 8000 x 8000 in one colour, plus an opaque alpha band.
    test::Solid(8000, 8000, kBlue).bandjoin_const({255.0}).pngsave(border.c_str());
    // Small on disk, so the refusal below can only come from the pixels held in memory, not from
    // the file size.
    ASSERT_LT(std::filesystem::file_size(border), 2'000'000u) << "one colour packs small";
    test::Solid(4000, 3000, kRed).write_to_file((dir_ / "big.png").c_str());
    test::WriteText(dir_ / "job.ini", "[Job]\nsizeMode=6\nborderFile=" + border + "\n");
    const auto run = [&](const std::string& megabytes, const std::string& out, const std::string& pictures) {
        return RunBatch("--quiet --memory " + megabytes + " --job " + Q(dir_ / "job.ini") + " --out " + Q(dir_ / out) +
                        " " + pictures);
    };

    // 200 MB is below what the border alone needs, so the run exits 2 before any picture.
    const Ran refused = run("200", "out", Q(dir_ / "in/a.jpg"));
    EXPECT_EQ(refused.exitCode, 2) << refused.output;
    const std::string start = "zamo-batch: 边框图片" + border + "需要约";
    const std::size_t at = refused.output.find(start);
    ASSERT_NE(at, std::string::npos) << refused.output;
    // 8000 x 8000 pixels held as RGBA are 244 MB at least.
    const int need = std::stoi(refused.output.substr(at + start.size()));
    EXPECT_GE(need, 245) << refused.output;
    EXPECT_NE(refused.output.find("MB内存,超过了内存上限200MB"), std::string::npos) << refused.output;
    EXPECT_FALSE(std::filesystem::exists(dir_ / "out")) << "nothing is made, not even the folder";

    // Room for the border and the small picture, not for the border and the large one.
    const Ran shared = run(std::to_string(need + 50), "shared", Q(dir_ / "big.png") + " " + Q(dir_ / "in/a.jpg"));
    EXPECT_EQ(shared.exitCode, 1) << shared.output;
    EXPECT_NE(shared.output.find(dir_ / "big.png" + "在显示图片时发生错误:(3)处理这张图片需要约"), std::string::npos)
        << shared.output;
    EXPECT_NE(shared.output.find("(边框和水印图片占用" + std::to_string(need) + "MB)"), std::string::npos)
        << shared.output;
    EXPECT_EQ(test::FilesIn(dir_ / "shared"), std::vector<std::string>{"a.JPG"});

    // 2000 MB holds both the border and the small picture, so the run succeeds.
    const Ran fits = run("2000", "fits", Q(dir_ / "in/a.jpg"));
    EXPECT_EQ(fits.exitCode, 0) << fits.output;
    EXPECT_EQ(test::FilesIn(dir_ / "fits"), std::vector<std::string>{"a.JPG"});
}

// A run killed with SIGKILL leaves its temporary file; the next run in that
// folder removes it.
TEST_F(ZamoBatchTest, ARunRemovesTheTemporariesOfKilledRuns) {
    std::filesystem::create_directory(dir_.path() / "out");
    // The pipe lets the parent wait until the child has written into the temporary, so the kill
    // lands while the file exists under its temporary name.
    int ready[2];
    ASSERT_EQ(pipe(ready), 0);
    const pid_t writer = fork();
    if (writer == 0) {
        // The callback never returns, so WriteAtomically never finishes the file; the child sits
        // in pause() until killed.
        WriteAtomically(dir_ / "out/a.JPG", [&](int fd) -> std::optional<EngineError> {
            (void)!::write(fd, "half a picture", 14);
            (void)!::write(ready[1], "x", 1);
            for (;;) pause();
        });
        // Not reached, since the child is killed in pause().
        _exit(0);
    }
    char c;
    // Blocks until the child writes its byte.
    ASSERT_EQ(read(ready[0], &c, 1), 1);
    kill(writer, SIGKILL);
    waitpid(writer, nullptr, 0);
    close(ready[0]);
    close(ready[1]);
    ASSERT_EQ(test::FilesIn(dir_ / "out").size(), 1u);
    // There is exactly one file, and it has a temporary name rather than a.JPG.
    ASSERT_TRUE(IsTemporaryName(test::FilesIn(dir_ / "out")[0]));

    // Running a different picture into the same folder still removes the stale temporary, leaving
    // only b.JPG.
    const Ran ran = RunBatch("--quiet --out " + Q(dir_ / "out") + " " + Q(dir_ / "in/b.gif"));
    ASSERT_EQ(ran.exitCode, 0) << ran.output;
    EXPECT_EQ(test::FilesIn(dir_ / "out"), std::vector<std::string>{"b.JPG"});
}

TEST_F(ZamoBatchTest, ProgressIsOneLinePerPictureWhenNotATerminal) {
    // Output is captured, so standard output is not a terminal and each picture gets its own [n/3]
    // line.
    const Ran ran = RunBatch("--jobs 1 --out " + Q(dir_ / "out") + " " + Q(dir_ / "in"));
    ASSERT_EQ(ran.exitCode, 0);
    EXPECT_NE(ran.output.find("[1/3] "), std::string::npos) << ran.output;
    EXPECT_NE(ran.output.find("[3/3] "), std::string::npos) << ran.output;
    const Ran quiet = RunBatch("--quiet --out " + Q(dir_ / "out2") + " " + Q(dir_ / "in"));
    // With --quiet, a successful run prints nothing at all.
    EXPECT_EQ(quiet.output, "");
}

}  // namespace
}  // namespace zamo
