/*
 * Checks that every FTP operation ends soon after a shared atomic flag is raised from another
 * thread, even though its own timeouts are 40 s. AbandonedAfterAMoment runs the operation on a
 * separate thread, raises the flag after 300 ms and waits for the operation's result. It is used
 * against a server that never answers and against a loopback server that stalls uploads midway. A
 * last test shows that a flag left false lets an upload complete byte for byte.
 */
#include <chrono>
#include <functional>
#include <future>
#include <thread>

#include "loopback_ftp.h"

namespace zamo::test {
namespace {

using Clock = std::chrono::steady_clock;

// Options whose own timeouts are far longer than any test may take.
FtpOptions Abandonable(const std::shared_ptr<std::atomic<bool>>& abandon) {
    FtpOptions options;
    options.connectTimeoutSeconds = 40;
    options.stallTimeoutSeconds = 40;
    // The flag is shared through the shared_ptr, so the test thread's write reaches the options
    // the operation holds.
    options.abandon = abandon;
    return options;
}

// Runs `operation`, abandons it shortly after it started, and tells how long
// it went on; `operation` gives its own verdict that it failed.
Clock::duration AbandonedAfterAMoment(const std::function<bool(const FtpOptions&)>& operation, bool& failed) {
    auto abandon = std::make_shared<std::atomic<bool>>(false);
    const Clock::time_point start = Clock::now();
    // std::launch::async forces a real thread; deferred launch would only run the operation inside
    // get(), after the flag is already set.
    auto running = std::async(std::launch::async, operation, Abandonable(abandon));
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    *abandon = true;
    // get() blocks until the operation returns, so the measured time covers the whole abandoned
    // run.
    failed = running.get();
    return Clock::now() - start;
}

// Well under the 40 s timeouts, with room for a loaded machine.
constexpr auto kPromptly = std::chrono::seconds(15);

TEST(AbandonTest, EveryOperationOnAHangingServerGivesUpWhenAbandoned) {
    SilentServer server;
    const FtpAccount account = OwnServerAccount(server.address(), kUser, kPassword, "pics");
    ScratchDir local;
    WriteText(local / "pic.jpg", KnownBytes(1000));
    const std::vector<std::pair<const char*, std::function<bool(const FtpOptions&)>>> operations = {
        {"upload",
         [&](const FtpOptions& o) {
             // Abandoned while still connecting, an upload reports NoConnection rather than a
             // transfer failure.
             return FtpUpload(account, local / "pic.jpg", "pic.jpg", o).status == UploadStatus::NoConnection;
         }},
        {"download", [&](const FtpOptions& o) { return !FtpDownload(account, "pics/x.jpg", local / "x.jpg", o); }},
        {"list", [&](const FtpOptions& o) { return !FtpListFolder(account, "pics", o).has_value(); }},
        {"delete", [&](const FtpOptions& o) { return !FtpDelete(account, "pics/x.jpg", o); }},
    };
    for (const auto& [name, operation] : operations) {
        bool failed = false;
        EXPECT_LT(AbandonedAfterAMoment(operation, failed), kPromptly) << name;
        EXPECT_TRUE(failed) << name;
    }
    // The abandoned download must not leave a local file behind.
    EXPECT_FALSE(std::filesystem::exists(local / "x.jpg"));
}

class AbandonStalledUploadTest : public LoopbackFtpTest {
protected:
    AbandonStalledUploadTest() : LoopbackFtpTest({.stall = FtpStall::Uploads}) {}
};

TEST_F(AbandonStalledUploadTest, AnUploadAbandonedMidwayDidNotArrive) {
    // 16 MiB (16 << 20 bytes) keeps the stalled upload far from finished when the flag is raised.
    WriteText(local_ / "big.bmp", KnownBytes(16 << 20));
    UploadResult result;
    bool failed = false;
    const auto took = AbandonedAfterAMoment(
        [&](const FtpOptions& o) {
            result = FtpUpload(Account("pics"), local_ / "big.bmp", "big.bmp", o);
            // Abandoned midway, the upload must report TransferFailed and give no web address.
            return result.status == UploadStatus::TransferFailed;
        },
        failed);
    EXPECT_LT(took, kPromptly);
    EXPECT_TRUE(failed) << result.detail;
    EXPECT_TRUE(result.webAddress.empty());
}

// An operation that is never abandoned is not disturbed by the check.
TEST_F(LoopbackFtpTest, AFlagThatStaysFalseChangesNothing) {
    const std::string bytes = KnownBytes(300000);
    WriteText(local_ / "pic.jpg", bytes);
    const UploadResult result =
        FtpUpload(Account("pics"), local_ / "pic.jpg", "pic.jpg", Abandonable(std::make_shared<std::atomic<bool>>()));
    ASSERT_EQ(result.status, UploadStatus::Uploaded) << result.detail;
    // The server's copy under the returned remote name must match the 300000 local bytes exactly.
    EXPECT_EQ(ReadText(OnServer(result.remoteName)), bytes);
}

}  // namespace
}  // namespace zamo::test
