/*
 * Tests BatchRun on small solid pictures written into one scratch folder, with outputs going to an
 * out subfolder of another. The tests cover error lines and their order, a refused oversized
 * header, unwritable or clashing outputs, stopping and progress counts, several of them with more
 * than one worker.
 */
#include "batch/batch_run.h"

#include <sys/stat.h>

#include <filesystem>

#include <gtest/gtest.h>

#include "batch/error_log.h"
#include "test_pictures.h"

namespace zamo {
namespace {
using test::kBlue;
using test::kGreen;
using test::kRed;

class BatchRunTest : public ::testing::Test {
protected:
    // Only out is created; a test that needs an unwritable output points elsewhere.
    BatchRunTest() { std::filesystem::create_directory(out_.path() / "out"); }

    JobSettings Job() const {
        JobSettings job;
        job.sizeMode = kMain310;
        job.width = job.height = 310;
        job.outputFolder = out_ / "out";
        return job;
    }
    // Writes a 64 by 48 solid picture whose format follows the name's extension.
    std::string Picture(const std::string& name, test::Rgb colour = kGreen) {
        const std::string path = src_ / name;
        test::Solid(64, 48, colour).write_to_file(path.c_str());
        return path;
    }
    std::string File(const std::string& name, const std::string& content) {
        const std::string path = src_ / name;
        test::WriteText(path, content);
        return path;
    }
    std::vector<std::string> Outputs() const { return test::FilesIn(out_ / "out"); }

    test::ScratchDir src_, out_;
};

// Six entries, four of them bad: missing, empty, a JPEG cut in half, and text. Both worker counts
// must give the same lines in list order.
TEST_F(BatchRunTest, BadPicturesGiveOneErrorLineEachInListOrderAndTheRunGoesOn) {
    const std::string good = Picture("good.png");
    const std::string jpeg = test::ReadText(Picture("whole.jpg"));
    const std::vector<std::string> list = {
        src_ / "missing.jpg",
        File("empty.jpg", ""),
        good,
        File("cut.jpg", jpeg.substr(0, jpeg.size() / 2)),
        File("notes.jpg", "not a picture"),
        Picture("fine.gif", kBlue),
    };
    for (int workers : {1, 3}) {
        JobSettings job = Job();
        job.rename = true;
        BatchRun run(job, list, workers);
        run.Run();
        const std::vector<std::string> lines = run.ErrorLines();
        ASSERT_EQ(lines.size(), 4u) << "workers " << workers;
        EXPECT_EQ(lines[0], list[0] + "在显示图片时发生错误:(10)文件不存在或无法打开。\r\n");
        // rfind at position 0 checks that the line starts with the picture's path.
        EXPECT_EQ(lines[1].rfind(list[1], 0), 0u);
        EXPECT_EQ(lines[2].rfind(list[3], 0), 0u);
        EXPECT_EQ(lines[3].rfind(list[4], 0), 0u);
        EXPECT_TRUE(run.HadErrors());
        // The output numbers follow list positions 2 and 5 of the two good pictures, so bad
        // entries still use up their numbers.
        EXPECT_EQ(Outputs(), (std::vector<std::string>{"Zamo_0002.JPG", "Zamo_0005.JPG"}));
    }
}

TEST_F(BatchRunTest, PixelBombIsRefusedBeforeDecoding) {
    // A bitmap header claiming 20000 x 20000 pixels.
    std::string bmp = "BM";
    // Appends v as four little-endian bytes.
    auto le32 = [&](std::uint32_t v) { for (int k = 0; k < 4; ++k) bmp += char(v >> (8 * k)); };
    le32(54); le32(0); le32(54); le32(40); le32(20000); le32(20000);
    bmp += std::string("\x01\x00\x18\x00", 4);
    for (int k = 0; k < 6; ++k) le32(0);
    // The good picture beside it must still be made.
    BatchRun run(Job(), {File("bomb.bmp", bmp), Picture("ok.png")}, 2);
    run.Run();
    ASSERT_EQ(run.ErrorLines().size(), 1u);
    EXPECT_NE(run.ErrorLines()[0].find("(3)"), std::string::npos) << run.ErrorLines()[0];
    EXPECT_EQ(Outputs(), std::vector<std::string>{"ok.JPG"});
}

TEST_F(BatchRunTest, UnwritableOutputFolderGivesSaveLinesAndNoFiles) {
    JobSettings job = Job();
    // This folder is never created, and the run must not create it either.
    job.outputFolder = out_ / "removed";
    BatchRun run(job, {Picture("a.png"), Picture("b.png")}, 2);
    run.Run();
    ASSERT_EQ(run.ErrorLines().size(), 2u);
    EXPECT_EQ(run.ErrorLines()[0], src_ / "a.png" + "在保存时发生错误:输出文件夹不存在.\r\n");
    EXPECT_FALSE(std::filesystem::exists(job.outputFolder));
}

TEST_F(BatchRunTest, FailedPictureLeavesTheEarlierOutputUntouched) {
    const std::string earlier = out_ / "out/photo.JPG";
    test::WriteText(earlier, "an earlier result");
    // "photo.jpg" would become the existing "photo.JPG", so a failure must leave that file as it
    // was.
    BatchRun run(Job(), {File("photo.jpg", "broken")}, 1);
    run.Run();
    EXPECT_TRUE(run.HadErrors());
    EXPECT_EQ(test::ReadText(earlier), "an earlier result");
    EXPECT_EQ(Outputs(), std::vector<std::string>{"photo.JPG"}) << "no temporary file left";
}

TEST_F(BatchRunTest, SameOutputNameKeepsTheLaterPictureWhateverTheWorkers) {
    // a.png (red) and a.gif (blue) both become a.JPG: the later entry wins.
    const std::vector<std::string> list = {Picture("a.png", kRed), Picture("b.png"), Picture("a.gif", kBlue)};
    // Repeated with three workers so that a finish order different from the list order would show
    // up.
    for (int round = 0; round < 5; ++round) {
        BatchRun run(Job(), list, 3);
        run.Run();
        ASSERT_FALSE(run.HadErrors());
        const auto out = vips::VImage::new_from_file((out_ / "out/a.JPG").c_str());
        EXPECT_TRUE(test::RegionIs(out.copy_memory(), 0, 0, 310, 310, kBlue, 12)) << "round " << round;
    }
}

TEST_F(BatchRunTest, NeverWritesOverAPictureOfTheList) {
    JobSettings job = Job();
    // The output folder is the source folder, so "shoe.JPG" would be written over itself. The run
    // must refuse it with a save error.
    job.outputFolder = src_.path().string();
    const std::string original = Picture("shoe.JPG", kRed);
    const std::string before = test::ReadText(original);
    BatchRun run(job, {original}, 1);
    run.Run();
    ASSERT_EQ(run.ErrorLines().size(), 1u);
    EXPECT_NE(run.ErrorLines()[0].find("在保存时发生错误:"), std::string::npos);
    EXPECT_EQ(test::ReadText(original), before);
}

TEST_F(BatchRunTest, StopFinishesThePictureInProgressAndStartsNoOther) {
    std::vector<std::string> list;
    for (int i = 0; i < 20; ++i) list.push_back(Picture("p" + std::to_string(100 + i) + ".png"));
    // One worker, so stopping at the fifth report leaves exactly five outputs.
    BatchRun run(Job(), list, 1);
    std::vector<int> reported;
    run.Run([&](const BatchProgress& p) {
        reported.push_back(p.index);
        EXPECT_EQ(p.total, 20);
        if (p.done == 5) run.RequestStop();
    });
    EXPECT_EQ(reported, (std::vector<int>{0, 1, 2, 3, 4}));
    EXPECT_EQ(Outputs().size(), 5u);
    EXPECT_TRUE(run.outcomes()[4].Saved());
    // The sixth picture was never started.
    EXPECT_FALSE(run.outcomes()[5].processed);
}

TEST_F(BatchRunTest, ProgressCountsEveryPictureOnce) {
    std::vector<std::string> list;
    for (int i = 0; i < 12; ++i) list.push_back(Picture("q" + std::to_string(i) + ".png"));
    BatchRun run(Job(), list, 4);
    std::vector<int> seen(12, 0);
    int lastDone = 0;
    run.Run([&](const BatchProgress& p) {
        ++seen[p.index];
        // With four workers, done must still rise by exactly one per report, and each index must
        // be reported once.
        EXPECT_EQ(p.done, lastDone + 1);
        lastDone = p.done;
    });
    EXPECT_EQ(seen, std::vector<int>(12, 1));
    EXPECT_EQ(Outputs().size(), 12u);
}

}  // namespace
}  // namespace zamo
