// zamo-batch --watch as a service runs it: a real process on a real folder,
// real inotify, files written, copied and renamed in by the test.

#include <fcntl.h>
#include <sys/inotify.h>
#include <unistd.h>

#include <csignal>
#include <filesystem>
#include <set>
#include <thread>

#include <gtest/gtest.h>

#include "other_file_system.h"
#include "test_pictures.h"
#include "watch_process.h"

namespace zamo {
namespace {
namespace fs = std::filesystem;
using namespace std::chrono_literals;
using test::WatchProcess;
using Names = std::vector<std::string>;

// Gives the PNG bytes of a solid square, so a test can write them to a file and later compare them
// with what ends up in done/. The buffer from write_to_buffer is glib memory, hence g_free.
std::string PngBytes(test::Rgb colour, int size = 24) {
    const vips::VImage image = test::Solid(size, size, colour);
    void* data = nullptr;
    std::size_t length = 0;
    image.write_to_buffer(".png", &data, &length);
    std::string bytes(static_cast<char*>(data), length);
    g_free(data);
    return bytes;
}

// Every name that was created, moved in, written or changed in `folder`
// while it lives.
class FolderRecorder {
public:
    // The descriptor is non-blocking so Names() can drain what is queued and return instead of
    // waiting. The watch covers the folder itself, not its subfolders.
    explicit FolderRecorder(const std::string& folder) : fd_(inotify_init1(IN_NONBLOCK | IN_CLOEXEC)) {
        inotify_add_watch(fd_, folder.c_str(), IN_CREATE | IN_MOVED_TO | IN_MODIFY | IN_ATTRIB | IN_CLOSE_WRITE);
    }
    ~FolderRecorder() { close(fd_); }
    std::set<std::string> Names() {
        // Each event is a fixed header followed by e->len bytes of name, so the cursor advances by
        // both. The alignas lets the buffer start be read as an inotify_event.
        alignas(inotify_event) char buffer[64 * 1024];
        // Reading stops when nothing is queued, since read then fails on the non-blocking
        // descriptor.
        for (ssize_t got; (got = read(fd_, buffer, sizeof buffer)) > 0;)
            for (ssize_t at = 0; at < got;) {
                const auto* e = reinterpret_cast<const inotify_event*>(buffer + at);
                at += ssize_t(sizeof(inotify_event) + e->len);
                // Events about the watched folder itself have len 0 and no name, so they are
                // skipped. Names gather in names_ across calls.
                if (e->len) names_.insert(e->name);
            }
        return names_;
    }

private:
    int fd_;
    std::set<std::string> names_;
};

class WatchTest : public ::testing::Test {
protected:
    WatchTest() {
        for (const char* folder : {"in", "staging"}) fs::create_directories(dir_.path() / folder);
        test::WriteText(dir_ / "job.ini", "[Job]\nsizeMode=1\n");
    }
    // Gives done, failed and out folders under the scratch folder, a 0.3 s settle window and two
    // jobs. --json makes each processed picture print one JSON line, which Statuses parses.
    std::vector<std::string> Args(const std::string& in, const std::string& done) const {
        return {"--watch",       in,      "--done",     done,    "--failed",
                dir_ / "failed", "--out", dir_ / "out", "--job", dir_ / "job.ini",
                "--settle",      "0.3",   "--jobs",     "2",     "--json"};
    }
    // Started and watching, with the extra options.
    std::unique_ptr<WatchProcess> Start(std::vector<std::string> extra = {}, std::string in = {},
                                        std::string done = {}) {
        // An empty in or done picks the scratch in/ or done/ folder; the other-file-system test
        // passes its own in folder.
        std::vector<std::string> args = Args(in.empty() ? dir_ / "in" : in, done.empty() ? dir_ / "done" : done);
        args.insert(args.end(), extra.begin(), extra.end());
        auto process = std::make_unique<WatchProcess>(args);
        // Files are written only after the ready message appears on the error output, so none of
        // them reaches the folder before the watch is running.
        EXPECT_TRUE(process->WaitForError("正在监视", 20s)) << process->errors();
        return process;
    }
    // SIGTERM must end the watch with exit code 0 within 20 s.
    static void Stop(WatchProcess& process) {
        process.Signal(SIGTERM);
        EXPECT_EQ(process.Exit(20s), 0) << process.errors();
    }
    // The statuses of the JSON lines by source name.
    static std::map<std::string, std::string> Statuses(const WatchProcess& process) {
        std::map<std::string, std::string> statuses;
        for (const std::string& line : process.Lines()) {
            const auto field = [&](const std::string& key) {
                // The value starts after "key":", which is the key's length plus 4 characters of
                // quotes and colon, and runs to the next quote. For "status":"saved" this yields
                // saved.
                const std::size_t at = line.find("\"" + key + "\":\"") + key.size() + 4;
                return line.substr(at, line.find('"', at) - at);
            };
            // The map is keyed by the source's file name, so a second line for the same name
            // overwrites the first. Tests therefore count the lines separately to catch repeats.
            statuses[fs::path(field("source")).filename().string()] = field("status");
        }
        return statuses;
    }
    test::ScratchDir dir_;
};

TEST_F(WatchTest, CopiedRenamedAndFailedPicturesArePutAwayAndNothingElseIsWrittenInTheFolder) {
    // This file is written before Start, so the watch must also pick up pictures already present
    // when it begins.
    test::WriteText(dir_ / "in/start.png", PngBytes(test::kRed));  // there before the watch
    // The recorder starts before the watch so it sees every name that could appear in in/.
    FolderRecorder recorder(dir_ / "in");
    auto watch = Start();
    test::WriteText(dir_ / "in/copied.jpg", PngBytes(test::kGreen));  // a PNG under a .jpg name reads too
    test::WriteText(dir_ / "staging/renamed.gif", PngBytes(test::kBlue));
    fs::rename(dir_ / "staging/renamed.gif", dir_ / "in/renamed.gif");
    // The .part file, the hidden file and the .txt file are expected to stay in in/. Only
    // download.png, after its rename, is made.
    test::WriteText(dir_ / "in/download.png.part", PngBytes(test::kYellow));
    test::WriteText(dir_ / "in/.hidden.png", PngBytes(test::kWhite));
    test::WriteText(dir_ / "in/notes.txt", "not a picture");
    // These bytes are not a picture. The file is expected to move to failed/ with an error text
    // file beside it.
    test::WriteText(dir_ / "in/bad.png", "garbage");
    // 600 ms is twice the 0.3 s settle window.
    std::this_thread::sleep_for(600ms);  // the partial name is left while it keeps it
    EXPECT_TRUE(fs::exists(dir_ / "in/download.png.part"));
    fs::rename(dir_ / "in/download.png.part", dir_ / "in/download.png");

    // Five lines are expected: start, copied, renamed, download and bad.
    ASSERT_TRUE(watch->WaitForLines(5, 30s)) << watch->errors();
    std::this_thread::sleep_for(600ms);  // twice the window: nothing is made twice
    Stop(*watch);
    EXPECT_EQ(Statuses(*watch), (std::map<std::string, std::string>{{"bad.png", "failed"},
                                                                    {"copied.jpg", "saved"},
                                                                    {"download.png", "saved"},
                                                                    {"renamed.gif", "saved"},
                                                                    {"start.png", "saved"}}));
    EXPECT_EQ(watch->Lines().size(), 5u);
    // Sources move to done/ under their own names with their bytes unchanged.
    EXPECT_EQ(test::FilesIn(dir_ / "done"), (Names{"copied.jpg", "download.png", "renamed.gif", "start.png"}));
    EXPECT_EQ(test::ReadText(dir_ / "done/copied.jpg"), PngBytes(test::kGreen));
    EXPECT_EQ(test::FilesIn(dir_ / "failed"), (Names{"bad.png", "bad.png.error.txt"}));
    EXPECT_EQ(test::ReadText(dir_ / "failed/bad.png.error.txt"),
              (dir_ / "in/bad.png") + "在显示图片时发生错误:(13)不是可以识别的图片格式。\n");
    EXPECT_EQ(test::FilesIn(dir_ / "in"), (Names{".hidden.png", "notes.txt"}));
    // Each output is a .JPG named by its source's stem. A centre 4×4 patch must match the source
    // colour within the tolerance 12 passed to RegionIs.
    const std::pair<const char*, test::Rgb> outputs[] = {{"copied.JPG", test::kGreen},
                                                         {"download.JPG", test::kYellow},
                                                         {"renamed.JPG", test::kBlue},
                                                         {"start.JPG", test::kRed}};
    for (const auto& [name, colour] : outputs) {
        const vips::VImage out = test::OpenWritten(dir_ / ("out/" + std::string(name)));
        EXPECT_TRUE(test::RegionIs(out, out.width() / 2 - 2, out.height() / 2 - 2, 4, 4, colour, 12)) << name;
    }
    // The watch wrote nothing into the folder: every name that appeared there is the test's.
    const std::set<std::string> allowed = {"start.png",    "copied.jpg",  "renamed.gif", "download.png.part",
                                           "download.png", ".hidden.png", "notes.txt",   "bad.png"};
    // Every name the recorder saw must be one the test itself wrote.
    for (const std::string& name : recorder.Names()) EXPECT_TRUE(allowed.count(name)) << name;
}

TEST_F(WatchTest, SlowlyWrittenPictureIsMadeOnceAfterItsLastWrite) {
    auto watch = Start();
    const std::string bytes = PngBytes(test::kBlue, 64);
    const std::size_t third = bytes.size() / 3;
    // The writer closes the file once early, as copy programs that make the
    // file first do, then opens it again and writes the rest with pauses
    // longer than the window.
    int fd = open((dir_ / "in/slow.png").c_str(), O_WRONLY | O_CREAT | O_CLOEXEC, 0644);
    ASSERT_EQ(write(fd, bytes.data(), third), ssize_t(third));
    close(fd);
    fd = open((dir_ / "in/slow.png").c_str(), O_WRONLY | O_APPEND | O_CLOEXEC);
    for (std::size_t part = 1; part < 3; ++part) {
        // Part 1 covers [third, 2·third) and part 2 covers [2·third, size), so the division's
        // remainder falls in the last part. For 100 bytes, third is 33 and the parts are 0–33,
        // 33–66 and 66–100.
        const std::size_t end = part == 2 ? bytes.size() : (part + 1) * third;
        ASSERT_EQ(write(fd, bytes.data() + part * third, end - part * third), ssize_t(end - part * third));
        // Each pause is longer than the 0.3 s window, yet no line may appear while the file stays
        // open.
        std::this_thread::sleep_for(1s);
        // Drain gathers the output so far, so Lines() is current.
        watch->Drain();
        EXPECT_EQ(watch->Lines().size(), 0u) << "made after " << end << " of " << bytes.size() << " bytes";
    }
    close(fd);
    ASSERT_TRUE(watch->WaitForLines(1, 20s)) << watch->errors();
    std::this_thread::sleep_for(600ms);
    Stop(*watch);
    // Exactly one line means the picture was made only once.
    EXPECT_EQ(watch->Lines().size(), 1u);
    EXPECT_EQ(Statuses(*watch), (std::map<std::string, std::string>{{"slow.png", "saved"}}));
    EXPECT_EQ(test::ReadText(dir_ / "done/slow.png"), bytes);
}

TEST_F(WatchTest, FolderOnAnotherFileSystemMovesUnderAFreeName) {
    test::OtherFileSystemDir in;
    ASSERT_EQ(in.Unusable(dir_.path().string()), "");
    fs::create_directories(dir_.path() / "done");
    // An existing done/a.png forces a free name. The test expects a_1.png, with the earlier file
    // left untouched.
    test::WriteText(dir_ / "done/a.png", "an earlier a.png");
    // The watched folder lies on another file system than done/, and the picture must still leave
    // it entirely.
    auto watch = Start({}, in.path());
    test::WriteText(in / "a.png", PngBytes(test::kRed));
    ASSERT_TRUE(watch->WaitForLines(1, 20s)) << watch->errors();
    Stop(*watch);
    EXPECT_EQ(test::FilesIn(dir_ / "done"), (Names{"a.png", "a_1.png"}));
    EXPECT_EQ(test::ReadText(dir_ / "done/a.png"), "an earlier a.png");
    EXPECT_EQ(test::ReadText(dir_ / "done/a_1.png"), PngBytes(test::kRed));
    EXPECT_EQ(test::FilesIn(in.path()), Names{});
}

TEST_F(WatchTest, BurstOfFiveHundredIsMadeWithNumbersThatGoOnAcrossBatches) {
    // rename=1 with prefix n_ and 3 digits numbers the outputs. If a second batch restarted the
    // numbering, it would overwrite outputs, and the count in out/ would fall short.
    test::WriteText(dir_ / "job.ini", "[Job]\nsizeMode=1\nrename=1\nrenamePrefix=n_\ndigits=3\n");
    auto watch = Start();
    const std::string bytes = PngBytes(test::kGreen, 8);
    constexpr int kCount = 500;
    for (int i = 0; i < kCount; ++i) {
        test::WriteText(dir_ / ("in/p" + std::to_string(i) + ".png"), bytes);
        // The 500 ms pause is longer than the settle window, so the second half arrives as a
        // second batch while the first is being made.
        if (i == kCount / 2) std::this_thread::sleep_for(500ms);  // a second batch while the first is made
    }
    ASSERT_TRUE(watch->WaitForLines(kCount, 90s)) << watch->Lines().size() << " made\n" << watch->errors();
    Stop(*watch);
    EXPECT_EQ(test::FilesIn(dir_ / "done").size(), std::size_t(kCount));
    EXPECT_EQ(test::FilesIn(dir_ / "out").size(), std::size_t(kCount)) << "an output was written over";
    EXPECT_EQ(test::FilesIn(dir_ / "in"), Names{});
    EXPECT_EQ(test::FilesIn(dir_ / "failed"), Names{});
}

TEST_F(WatchTest, PicturesThatArrivedWhileTheWatchWasDownAreMadeAtItsStart) {
    auto first = Start();
    test::WriteText(dir_ / "in/a.png", PngBytes(test::kRed));
    ASSERT_TRUE(first->WaitForLines(1, 20s)) << first->errors();
    // SIGINT, like SIGTERM, must end the watch with exit code 0.
    first->Signal(SIGINT);
    ASSERT_EQ(first->Exit(20s), 0) << first->errors();
    // These two are written while no watch runs.
    test::WriteText(dir_ / "in/b.png", PngBytes(test::kGreen));
    test::WriteText(dir_ / "in/c.png", PngBytes(test::kBlue));
    auto second = Start();
    ASSERT_TRUE(second->WaitForLines(2, 20s)) << second->errors();
    Stop(*second);
    // Only b and c are reported, because a.png had already moved to done/.
    EXPECT_EQ(Statuses(*second), (std::map<std::string, std::string>{{"b.png", "saved"}, {"c.png", "saved"}}));
    EXPECT_EQ(test::FilesIn(dir_ / "done"), (Names{"a.png", "b.png", "c.png"}));
}

TEST_F(WatchTest, PollingAndEventsBothEndWithAnErrorWhenTheFolderIsRemoved) {
    // One round uses events and one uses --poll 0.2. Both share the scratch folders, so in/ is
    // recreated and done/ cleared for each round.
    for (const std::vector<std::string>& mode : {std::vector<std::string>{}, {"--poll", "0.2"}}) {
        const std::string label = mode.empty() ? "events" : "polling";
        fs::create_directories(dir_.path() / "in");
        auto watch = Start(mode);
        // The file is written in staging and renamed in, so it appears in in/ complete.
        test::WriteText(dir_ / "staging/x.png", PngBytes(test::kRed));
        fs::rename(dir_ / "staging/x.png", dir_ / "in/x.png");
        ASSERT_TRUE(watch->WaitForLines(1, 20s)) << label << "\n" << watch->errors();
        EXPECT_EQ(Statuses(*watch), (std::map<std::string, std::string>{{"x.png", "saved"}})) << label;
        fs::remove_all(dir_.path() / "in");
        // Removing the watched folder alone must end the watch, with exit code 1 and no signal.
        EXPECT_EQ(watch->Exit(20s), 1) << label << "\n" << watch->errors();
        EXPECT_NE(watch->errors().find("监视的文件夹已被删除或移走: " + (dir_ / "in")), std::string::npos)
            << label << "\n"
            << watch->errors();
        fs::remove_all(dir_.path() / "done");
    }
}

TEST_F(WatchTest, OutputIntoTheWatchedFolderIsRefused) {
    // "in/." names the watched folder with a different spelling, and it must still be refused as
    // the output folder.
    WatchProcess watch(
        {"--watch", dir_ / "in", "--done", dir_ / "done", "--failed", dir_ / "failed", "--out", dir_ / "in/."});
    // Exit code 2 is a refusal before any watching starts.
    EXPECT_EQ(watch.Exit(20s), 2) << watch.errors();
    EXPECT_NE(watch.errors().find("输出文件夹不能是监视的文件夹"), std::string::npos) << watch.errors();
}

}  // namespace
}  // namespace zamo
