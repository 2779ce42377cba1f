// zamo-batch as one task of many: list files, shares of a list run by GNU
// parallel, retries that do only what is missing, and JSON lines per picture.

#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#include <filesystem>
#include <map>
#include <regex>

#include <gtest/gtest.h>

#include "engine/atomic_file.h"
#include "run_program.h"
#include "test_pictures.h"

namespace zamo {
namespace {
namespace fs = std::filesystem;
using test::Q;
using test::Ran;
using test::RunBatch;

// Tests run the program on pictures made in a scratch folder and compare the files that several
// runs leave.
class ZamoBatchShardTest : public ::testing::Test {
protected:
    ZamoBatchShardTest() { fs::create_directory(dir_.path() / "in"); }

    // `count` pictures in "in", each of its own size and colour.
    void MakePictures(int count, int size) {
        for (int i = 0; i < count; ++i) {
            // Colour and size shift with i, so no two pictures share bytes. For example, i = 2
            // with size 60 gives 62 x 58 in (74, 182, 149). The height size - i needs count below
            // size.
            const test::Rgb colour{(i * 37) % 256, (i * 91) % 256, 255 - (i * 53) % 256};
            test::Solid(size + i, size - i, colour).write_to_file((dir_ / ("in/p" + std::to_string(i) + ".png")).c_str());
        }
    }

    // Name → bytes of every file in `folder`.
    static std::map<std::string, std::string> Contents(const std::string& folder) {
        // Keyed by name, so two maps compare equal only when both folders hold the same names with
        // the same bytes.
        std::map<std::string, std::string> contents;
        for (const std::string& name : test::FilesIn(folder)) contents[name] = test::ReadText(folder + "/" + name);
        return contents;
    }

    test::ScratchDir dir_;
};

// With renaming, and without it where two pictures share one output name
// (p3.gif and p3.png both make p3.PNG; the later one's file stays).
TEST_F(ZamoBatchShardTest, ThreeSharesRunByParallelMakeTheSameFilesAsOneRun) {
    // Eight PNGs, p0 to p7, plus p3.gif make nine inputs; sorted by name, p3.gif comes before
    // p3.png.
    MakePictures(8, 60);
    test::Solid(33, 44, test::kYellow).write_to_file((dir_ / "in/p3.gif").c_str());
    const struct {
        const char* naming;
        std::size_t files;
    } cases[] = {{"rename=1\nrenamePrefix=shop_\ndigits=3\n", 9}, {"rename=0\n", 8}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.naming);
        const std::string job = dir_ / "job.ini", whole = dir_ / "whole", shared = dir_ / "shared";
        fs::remove_all(whole);
        fs::remove_all(shared);
        test::WriteText(job, std::string("[Job]\nsizeMode=1\noutputFormat=PNG\n") + c.naming);
        const std::string common = std::string(ZAMO_BATCH_PATH) + " --quiet --jobs 1 --job " + Q(job) + " ";
        const Ran one = test::RunCommand(common + "--out " + Q(whole) + " " + Q(dir_ / "in") + " 2>&1");
        ASSERT_EQ(one.exitCode, 0) << one.output;

        // All three shares write into one folder, as over a shared disk.
        const Ran shares = test::RunCommand("parallel --will-cite --halt now,fail=1 -j3 " + common + "--out " +
                                            Q(shared) + " --shard {}/3 " + Q(dir_ / "in") + " ::: 0 1 2 2>&1");
        ASSERT_EQ(shares.exitCode, 0) << shares.output;

        const auto expected = Contents(whole);
        ASSERT_EQ(expected.size(), c.files);
        // In the renaming case this holds only if each share numbers its outputs by position in
        // the whole list, not within its share.
        EXPECT_TRUE(Contents(shared) == expected) << "names or bytes differ";
    }
    // Share 1 alone takes positions 1, 4 and 7, named by those positions.
    test::WriteText(dir_ / "job.ini", "[Job]\nsizeMode=1\noutputFormat=PNG\nrename=1\nrenamePrefix=shop_\ndigits=3\n");
    const Ran one = RunBatch("--quiet --shard 1/3 --job " + Q(dir_ / "job.ini") + " --out " + Q(dir_ / "one") + " " +
                             Q(dir_ / "in"));
    ASSERT_EQ(one.exitCode, 0) << one.output;
    // digits=3 pads to three places, so the numbers are 001, 004 and 007 rather than 000 to 002.
    EXPECT_EQ(test::FilesIn(dir_ / "one"), (std::vector<std::string>{"shop_001.PNG", "shop_004.PNG", "shop_007.PNG"}));
}

// A run killed part way leaves some outputs; the retry makes the rest and
// leaves the finished ones as they are, except one whose picture changed since.
TEST_F(ZamoBatchShardTest, SkipExistingAfterAKilledRunDoesOnlyWhatIsMissing) {
    // Twelve pictures around 900 pixels across, kept at their own size by sizeMode=6, give the run
    // enough work that the kill lands before its end.
    constexpr int kCount = 12;
    MakePictures(kCount, 900);
    test::WriteText(dir_ / "job.ini", "[Job]\nsizeMode=6\noutputFormat=PNG\n");
    fs::create_directory(dir_.path() / "out");
    const std::string job = dir_ / "job.ini", out = dir_ / "out", in = dir_ / "in";

    // Forked and exec'd directly, not through RunCommand, so the test holds the pid to kill.
    // _exit(127) reports a failed exec without running the test process's exit handlers in the
    // child.
    const pid_t child = fork();
    if (child == 0) {
        execl(ZAMO_BATCH_PATH, ZAMO_BATCH_PATH, "--quiet", "--jobs", "1", "--job", job.c_str(), "--out", out.c_str(),
              in.c_str(), static_cast<char*>(nullptr));
        _exit(127);
    }
    // Returns finished outputs with their modification times, leaving out the temporary files of
    // unfinished writes.
    auto finished = [&] {
        std::map<std::string, fs::file_time_type> times;
        for (const std::string& name : test::FilesIn(out))
            if (!IsTemporaryName(name)) times[name] = fs::last_write_time(out + "/" + name);
        return times;
    };
    while (finished().empty()) usleep(1000);
    // SIGKILL gives the program no chance to clean up, so a temporary may remain; waitpid reaps
    // the child.
    kill(child, SIGKILL);
    waitpid(child, nullptr, 0);
    const std::map<std::string, fs::file_time_type> before = finished();
    ASSERT_LT(before.size(), std::size_t(kCount)) << "the run was to be killed before its end";

    // A picture changed after its output was made is made again.
    const std::string changedName = "p0.PNG";  // the first picture, the first made
    ASSERT_EQ(before.count(changedName), 1u);
    // Making the picture five seconds newer than its output marks that output as out of date for
    // --skip-existing.
    fs::last_write_time(in + "/p0.png", before.at(changedName) + std::chrono::seconds(5));

    const Ran retry = RunBatch("--skip-existing --json --jobs 2 --job " + Q(job) + " --out " + Q(out) + " " + Q(in));
    ASSERT_EQ(retry.exitCode, 0) << retry.output;
    const std::map<std::string, fs::file_time_type> after = finished();
    EXPECT_EQ(after.size(), std::size_t(kCount));
    // This count must equal the finished count, so the retry also removed any temporary the killed
    // run left.
    EXPECT_EQ(test::FilesIn(out).size(), std::size_t(kCount)) << "no temporary left";
    for (const auto& [name, time] : before) {
        if (name == changedName)
            EXPECT_NE(after.at(name), time) << name << " is older than its changed picture";
        else
            EXPECT_EQ(after.at(name), time) << name << " was touched";
    }
    int skippedLines = 0;
    // Counts occurrences of the skipped status; ++at steps past each match so the next find moves
    // on.
    for (std::size_t at = 0; (at = retry.output.find("\"status\":\"skipped\"", at)) != std::string::npos; ++at)
        ++skippedLines;
    // Every output from the killed run was skipped except the one whose picture changed.
    EXPECT_EQ(skippedLines, int(before.size()) - 1) << retry.output;
}

TEST_F(ZamoBatchShardTest, ListFromStandardInputWithJsonLinesPerPicture) {
    test::Solid(30, 20, test::kRed).write_to_file((dir_ / "in/first.png").c_str());
    // A name holding a double quote and a backslash checks how JSON strings are escaped.
    test::Solid(20, 30, test::kGreen).write_to_file((dir_ / "in/q\"b\\x.png").c_str());
    test::WriteText(dir_ / "in/broken.jpg", "garbage");
    test::Solid(10, 10, test::kBlue).write_to_file((dir_ / "in/last.png").c_str());
    // The list ends one line with CRLF and holds an empty line. The expected indices 1 to 3 show
    // that the CR is dropped and the empty line gives no entry. The picture named on the command
    // line comes first, as index 0.
    test::WriteText(dir_ / "list.txt", dir_ / "in/q\"b\\x.png" + "\n" + dir_ / "in/broken.jpg" + "\r\n\n" +
                                           dir_ / "in/last.png" + "\n");
    const std::string in = dir_ / "in", out = dir_ / "out";

    // Only standard output is read: the JSON lines and nothing else.
    const Ran ran = test::RunCommand(std::string(ZAMO_BATCH_PATH) + " --json --jobs 1 --out " + Q(out) + " " +
                                     Q(in + "/first.png") + " --files-from - < " + Q(dir_ / "list.txt"));
    // Exit 1 because broken.jpg fails, even though the others are saved.
    EXPECT_EQ(ran.exitCode, 1);
    // Timings vary between runs, so every ms value is set to 0 before comparing.
    const std::string lines = std::regex_replace(ran.output, std::regex("\"ms\":[0-9]+"), "\"ms\":0");
    const std::string expected =
        "{\"index\":0,\"source\":\"" + in + "/first.png\",\"output\":\"" + out +
        "/first.JPG\",\"status\":\"saved\",\"error\":\"\",\"ms\":0}\n"
        "{\"index\":1,\"source\":\"" + in + "/q\\\"b\\\\x.png\",\"output\":\"" + out +
        "/q\\\"b\\\\x.JPG\",\"status\":\"saved\",\"error\":\"\",\"ms\":0}\n"
        "{\"index\":2,\"source\":\"" + in + "/broken.jpg\",\"output\":\"" + out +
        "/broken.JPG\",\"status\":\"failed\",\"error\":\"" + in +
        "/broken.jpg在显示图片时发生错误:(13)不是可以识别的图片格式。\",\"ms\":0}\n"
        "{\"index\":3,\"source\":\"" + in + "/last.png\",\"output\":\"" + out +
        "/last.JPG\",\"status\":\"saved\",\"error\":\"\",\"ms\":0}\n";
    EXPECT_EQ(lines, expected);
    // broken.jpg leaves no output file.
    EXPECT_EQ(test::FilesIn(out), (std::vector<std::string>{"first.JPG", "last.JPG", "q\"b\\x.JPG"}));
}

TEST_F(ZamoBatchShardTest, BadShareOrListIsRefusedWithExitTwo) {
    MakePictures(1, 20);
    // The bad inputs are: an index not below the count, no count, not a number, a negative index,
    // a zero count, trailing characters, and an unreadable list.
    for (const char* bad : {"--shard 3/3", "--shard 5/2", "--shard 1", "--shard x/3", "--shard -1/3", "--shard 0/0",
                            "--shard 1/3x", "--files-from /nonexistent/list.txt"}) {
        const Ran ran = RunBatch(std::string(bad) + " --out " + Q(dir_ / "out") + " " + Q(dir_ / "in"));
        EXPECT_EQ(ran.exitCode, 2) << bad << "\n" << ran.output;
        EXPECT_NE(ran.output.find("zamo-batch: "), std::string::npos) << bad << "\n" << ran.output;
    }
    // None of the refused runs made the one picture's output.
    EXPECT_FALSE(fs::exists(dir_ / "out/p0.JPG"));
}

TEST_F(ZamoBatchShardTest, VersionIsTheProjectVersion) {
    const Ran ran = RunBatch("--version");
    EXPECT_EQ(ran.exitCode, 0);
    // The whole output must be this single line, with no other text.
    EXPECT_EQ(ran.output, std::string("zamo-batch ") + ZAMO_PROJECT_VERSION + "\n");
}

}  // namespace
}  // namespace zamo
