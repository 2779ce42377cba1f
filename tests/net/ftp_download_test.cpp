#include "loopback_ftp.h"

namespace zamo::test {
namespace {

class FtpDownloadTest : public LoopbackFtpTest {};

TEST_F(FtpDownloadTest, ReplacesTheLocalFileWithTheServersBytes) {
    const std::string bytes = KnownBytes(300000);
    ASSERT_NE(bytes.find("\r\n"), std::string::npos);
    ASSERT_NE(bytes.find('\0'), std::string::npos);
    PutOnServer("wwwroot/user/me/data.bin", bytes);
    WriteText(local_ / "data.bin", "an earlier copy");
    ASSERT_TRUE(FtpDownload(Account(), "wwwroot/user/me/data.bin", local_ / "data.bin", TestOptions()));
    EXPECT_EQ(ReadText(local_ / "data.bin"), bytes);
    EXPECT_EQ(FilesIn(local_.path().string()), std::vector<std::string>{"data.bin"});
}

TEST_F(FtpDownloadTest, FollowsAnAbsolutePathAndAChineseName) {
    PutOnServer("照片 #1.jpg", "top");
    ASSERT_TRUE(FtpDownload(Account(), "/照片 #1.jpg", local_ / "a.jpg", TestOptions()));
    EXPECT_EQ(ReadText(local_ / "a.jpg"), "top");
}

TEST_F(FtpDownloadTest, AFailedDownloadLeavesNothingAndKeepsAnEarlierFile) {
    EXPECT_FALSE(FtpDownload(Account(), "missing.bin", local_ / "new.bin", TestOptions()));
    EXPECT_TRUE(FilesIn(local_.path().string()).empty());

    PutOnServer("there.bin", "server bytes");
    WriteText(local_ / "kept.bin", "earlier");
    EXPECT_FALSE(FtpDownload(Account(), "missing.bin", local_ / "kept.bin", TestOptions()));
    const FtpAccount wrongPassword = OwnServerAccount(server_.address(), kUser, "wrong", "");
    EXPECT_FALSE(FtpDownload(wrongPassword, "there.bin", local_ / "kept.bin", TestOptions()));
    EXPECT_EQ(ReadText(local_ / "kept.bin"), "earlier");
    EXPECT_EQ(FilesIn(local_.path().string()), std::vector<std::string>{"kept.bin"});
}

TEST_F(FtpDownloadTest, AFileLargerThanTheLimitIsRefusedAndLeavesNothing) {
    const std::string bytes = KnownBytes(200000);
    PutOnServer("data.bin", bytes);
    WriteText(local_ / "kept.bin", "earlier");
    FtpOptions options = TestOptions();
    options.maxDownloadBytes = bytes.size() - 1;
    EXPECT_FALSE(FtpDownload(Account(), "data.bin", local_ / "kept.bin", options));
    EXPECT_EQ(ReadText(local_ / "kept.bin"), "earlier");
    EXPECT_EQ(FilesIn(local_.path().string()), std::vector<std::string>{"kept.bin"});

    options.maxDownloadBytes = bytes.size();
    ASSERT_TRUE(FtpDownload(Account(), "data.bin", local_ / "kept.bin", options));
    EXPECT_EQ(ReadText(local_ / "kept.bin"), bytes);
}

TEST_F(FtpDownloadTest, AFailedDownloadSaysWhy) {
    PutOnServer("there.bin", KnownBytes(5000));
    const std::string down = "ftp://127.0.0.1:" + std::to_string(ClosedPort());
    struct Case {
        FtpAccount account;
        std::string remotePath;
        std::int64_t limit;
        FtpFailure cause;
    };
    const std::vector<Case> cases{
        {OwnServerAccount(down, kUser, kPassword, ""), "there.bin", 0, FtpFailure::Network},
        {OwnServerAccount(server_.address(), kUser, "wrong", ""), "there.bin", 0, FtpFailure::LoginRefused},
        {Account(), "missing.bin", 0, FtpFailure::MissingPath},
        {Account(), "missing/there.bin", 0, FtpFailure::MissingPath},
        {Account(), "there.bin", 4999, FtpFailure::TooLarge},
        {Account(), "there.bin", 5000, FtpFailure::None},
    };
    for (const Case& c : cases) {
        FtpOptions options = TestOptions();
        options.maxDownloadBytes = c.limit;
        FtpFailure why = FtpFailure::Network;
        EXPECT_EQ(FtpDownload(c.account, c.remotePath, local_ / "got.bin", options, &why), c.cause == FtpFailure::None);
        EXPECT_EQ(why, c.cause) << c.remotePath << " " << c.limit;
    }
}

class StallingServerDownloadTest : public LoopbackFtpTest {
protected:
    StallingServerDownloadTest() : LoopbackFtpTest({.stall = FtpStall::Downloads}) {}
};

TEST_F(StallingServerDownloadTest, AStalledDownloadLeavesNoHalfFile) {
    PutOnServer("big.bin", KnownBytes(1 << 20));
    WriteText(local_ / "big.bin", "earlier");
    FtpOptions options = TestOptions();
    options.stallTimeoutSeconds = 2;
    EXPECT_FALSE(FtpDownload(Account(), "big.bin", local_ / "big.bin", options));
    EXPECT_EQ(ReadText(local_ / "big.bin"), "earlier");
    EXPECT_EQ(FilesIn(local_.path().string()), std::vector<std::string>{"big.bin"});
}

}  // namespace
}  // namespace zamo::test
