// An updater killed while it downloads, as a real process: the temporaries it
// leaves in the work folder go with the next run's download, and those of an
// updater still at work stay.

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <thread>

#include "engine/atomic_file.h"
#include "ftp_server.h"
#include "release_signer.h"
#include "test_pictures.h"
#include "updater/release_manifest.h"
#include "updater/update_check.h"

namespace zamo::test {
namespace fs = std::filesystem;
namespace {

// Whether some file in `folder` holds bytes, waiting up to `seconds`.
bool SomeFileFills(const std::string& folder, int seconds) {
    // The deadline is on the steady clock, and the folder is scanned again every 20 ms until a
    // regular file with at least one byte appears.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(seconds);
    while (std::chrono::steady_clock::now() < deadline) {
        for (const auto& entry : fs::directory_iterator(folder))
            if (entry.is_regular_file() && entry.file_size() > 0) return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    return false;
}

// A forked child downloads from a stalling server and is killed once bytes arrive; a second
// download in this process must then clear the dead child's two files while keeping the temporary
// and part file of an updater that is still running.
TEST(KilledUpdaterTest, TheNextDownloadRemovesWhatItLeft) {
    ScratchDir serverRoot, work;
    // An archive of 1,048,576 'z' bytes.
    const std::string archive(1 << 20, 'z');
    ReleaseSigner::Write(serverRoot / "wwwroot/Kelda/Zamo_Exe.zip", archive);
    const auto release = ParseReleaseManifest(ReleaseSigner::ManifestFor("2.2", archive));
    ASSERT_TRUE(release);
    UpdaterSetup setup;
    setup.workFolder = work.path().string();
    setup.options.connectTimeoutSeconds = 10;
    setup.options.stallTimeoutSeconds = 60;
    const FtpServerOptions served{.root = serverRoot.path().string(), .users = {{kHostedUser, kHostedPassword}}};

    {
        // This server stalls downloads, so the child is still mid-transfer, with its temporaries
        // on disk, when SIGKILL arrives.
        FtpServerOptions stalling = served;
        stalling.stall = FtpStall::Downloads;
        const FtpServer stalled(stalling);
        setup.space = {stalled.host(), "http://space.test/", "test"};
        const pid_t updater = fork();
        ASSERT_GE(updater, 0);
        // The child leaves through _exit, which skips this process's exit handlers and the test
        // framework's teardown.
        if (updater == 0) {
            DownloadRelease(setup, *release);
            _exit(0);
        }
        // Kill and waitpid run before the assertion, so the child is reaped even when no bytes
        // came within 30 seconds.
        const bool downloading = SomeFileFills(work.path().string(), 30);
        kill(updater, SIGKILL);
        waitpid(updater, nullptr, 0);
        ASSERT_TRUE(downloading);
    }
    const std::vector<std::string> left = FilesIn(work.path().string());
    ASSERT_EQ(left.size(), 2u) << "the archive's temporary and its download part";
    // rfind at position 0 is a prefix test: each name must start with ".Zamo_Update.zip.".
    for (const std::string& name : left) EXPECT_EQ(name.rfind(".Zamo_Update.zip.", 0), 0u) << name;

    // This process stands for an updater still at work.
    const auto live = CreateTemporaryBeside(work / "Zamo_Update.zip");
    ASSERT_TRUE(live);
    // Only the path is needed, so the descriptor is closed at once.
    close(live->fd);
    const std::string livePart = live->path + ".part-AbC123";
    WriteText(livePart, "arriving");

    const FtpServer answering(served);
    setup.space = {answering.host(), "http://space.test/", "test"};
    ASSERT_EQ(DownloadRelease(setup, *release), work / "Zamo_Update.zip");
    EXPECT_EQ(ReadText(work / "Zamo_Update.zip"), archive);
    // FilesIn returns sorted names, so the expected list is sorted too: the finished archive plus
    // the live temporary and its part file, with nothing the killed child left.
    std::vector<std::string> expected{"Zamo_Update.zip", fs::path(live->path).filename().string(),
                                      fs::path(livePart).filename().string()};
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(FilesIn(work.path().string()), expected);
}

}  // namespace
}  // namespace zamo::test
