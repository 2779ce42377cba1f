#include <ctime>

#include "loopback_ftp.h"

namespace zamo::test {
namespace {

// The prefix an upload chose, read back from its remote name.
std::string PrefixOf(const UploadResult& result, const FtpAccount& account) {
    const std::string head = account.root + account.folder + "/";
    if (result.remoteName.rfind(head, 0) != 0) return {};
    return result.remoteName.substr(head.size(), 13);
}

// The prefix names a local second between the two times.
::testing::AssertionResult PrefixWithin(const std::string& prefix, std::time_t from, std::time_t to) {
    for (std::time_t t = from; t <= to; ++t)
        if (TimeStampPrefix(t) == prefix) return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "prefix '" << prefix << "' is not the local time of the upload";
}

class UploadDirectoryTest : public LoopbackFtpTest, public ::testing::WithParamInterface<std::string> {};

TEST_P(UploadDirectoryTest, ArrivesWholeUnderRootFolderAndPrefix) {
    const std::string bytes = KnownBytes(200000);
    WriteText(local_ / "pic.jpg", bytes);
    const FtpAccount account = Account(GetParam());
    const std::time_t before = std::time(nullptr);
    const UploadResult result = FtpUpload(account, local_ / "pic.jpg", "pic.jpg", TestOptions());
    const std::time_t after = std::time(nullptr);
    ASSERT_EQ(result.status, UploadStatus::Uploaded) << result.detail;
    const std::string prefix = PrefixOf(result, account);
    EXPECT_TRUE(PrefixWithin(prefix, before, after));
    EXPECT_EQ(result.remoteName, RemoteName(account, prefix, "pic.jpg"));
    EXPECT_EQ(result.webAddress, WebAddress(account, prefix, "pic.jpg"));
    EXPECT_EQ(ReadText(OnServer(result.remoteName)), bytes);
}

INSTANTIATE_TEST_SUITE_P(Directories, UploadDirectoryTest,
                         ::testing::Values("wwwroot/pics", "a/b/c/", "pics", "", "//"));

class FtpUploadTest : public LoopbackFtpTest {};

TEST_F(FtpUploadTest, KeepsAChineseNameWithSpacesAndUrlSigns) {
    const std::string name = "照片 #1 100%?.jpg";
    WriteText(local_ / "local.jpg", "picture bytes");
    const FtpAccount account = Account("相册 2026");
    const UploadResult result = FtpUpload(account, local_ / "local.jpg", name, TestOptions());
    ASSERT_EQ(result.status, UploadStatus::Uploaded) << result.detail;
    const std::string prefix = PrefixOf(result, account);
    EXPECT_EQ(FilesIn(OnServer("相册 2026")), std::vector<std::string>{prefix + name});
    EXPECT_EQ(ReadText(OnServer(result.remoteName)), "picture bytes");
    EXPECT_EQ(result.webAddress, WebAddress(account, prefix, name));
}

TEST_F(FtpUploadTest, NoServerOrNoLoginIsNoConnection) {
    WriteText(local_ / "pic.jpg", "bytes");
    const std::string down = "ftp://127.0.0.1:" + std::to_string(ClosedPort());
    const std::vector<std::pair<const char*, FtpAccount>> cases{
        {"wrong password", OwnServerAccount(server_.address(), kUser, "wrong", "pics")},
        {"unknown user", OwnServerAccount(server_.address(), "nobody", kPassword, "pics")},
        {"server down", OwnServerAccount(down, kUser, kPassword, "pics")},
    };
    for (const auto& [label, account] : cases) {
        const UploadResult result = FtpUpload(account, local_ / "pic.jpg", "pic.jpg", TestOptions());
        EXPECT_EQ(result.status, UploadStatus::NoConnection) << label;
        EXPECT_EQ(UploadErrorText(result.status), "在传输文件时发生错误:(错误代码:2)。") << label;
        EXPECT_FALSE(result.detail.empty()) << label;
        EXPECT_TRUE(result.webAddress.empty()) << label;
    }
    EXPECT_TRUE(FilesIn(serverRoot_.path().string()).empty());
}

TEST_F(FtpUploadTest, RefusedFolderOrUnreadableFileIsTransferFailed) {
    WriteText(local_ / "pic.jpg", "bytes");
    PutOnServer("blocker", "a file where a folder should be");
    const std::vector<std::tuple<const char*, std::string, std::string>> cases{
        {"folder path runs through a file", "blocker/pics", local_ / "pic.jpg"},
        {"local file missing", "pics", local_ / "missing.jpg"},
        {"local path is a folder", "pics", local_.path().string()},
    };
    for (const auto& [label, directory, localPath] : cases) {
        const UploadResult result = FtpUpload(Account(directory), localPath, "pic.jpg", TestOptions());
        EXPECT_EQ(result.status, UploadStatus::TransferFailed) << label;
        EXPECT_EQ(UploadErrorText(result.status), "在传输文件时发生错误:(错误代码:3)。") << label;
        EXPECT_FALSE(result.detail.empty()) << label;
        EXPECT_TRUE(result.webAddress.empty()) << label;
    }
    EXPECT_EQ(FilesIn(serverRoot_.path().string()), std::vector<std::string>{"blocker"});
}

TEST_F(FtpUploadTest, ADirectoryWithDotDotIsRefusedBeforeConnecting) {
    WriteText(local_ / "pic.jpg", "bytes");
    for (const char* directory : {"wwwroot/../pics", "../pics", "wwwroot/pics/.."}) {
        EXPECT_TRUE(FtpDirError(directory)) << directory;
        const UploadResult result = FtpUpload(Account(directory), local_ / "pic.jpg", "pic.jpg", TestOptions());
        EXPECT_EQ(result.status, UploadStatus::TransferFailed) << directory;
        EXPECT_EQ(result.detail, *FtpDirError(directory));
    }
    for (const char* directory : {"wwwroot/pics", "a..b/c", "", "..pics"}) EXPECT_FALSE(FtpDirError(directory)) << directory;
    EXPECT_TRUE(FilesIn(serverRoot_.path().string()).empty());
}

class DroppingServerUploadTest : public LoopbackFtpTest {
protected:
    DroppingServerUploadTest() : LoopbackFtpTest({.dropUploads = true}) {}
};

TEST_F(DroppingServerUploadTest, ThePartOfADroppedUploadIsDeletedAndTheErrorSaysSo) {
    WriteText(local_ / "big.bmp", KnownBytes(4 << 20));
    const UploadResult result = FtpUpload(Account("pics"), local_ / "big.bmp", "big.bmp", TestOptions());
    EXPECT_EQ(result.status, UploadStatus::TransferFailed) << result.detail;
    EXPECT_TRUE(result.connectionFailed) << result.detail;
    EXPECT_EQ(result.partial, PartialFile::Removed);
    EXPECT_EQ(UploadErrorText(result), "在传输文件时发生错误:(错误代码:3)。服务器上不完整的文件已删除。");
    EXPECT_TRUE(FilesIn(OnServer("pics")).empty());
}

class StallingServerUploadTest : public LoopbackFtpTest {
protected:
    StallingServerUploadTest() : LoopbackFtpTest({.stall = FtpStall::Uploads}) {}
};

TEST_F(StallingServerUploadTest, AStalledUploadIsTransferFailed) {
    // Big enough to fill the socket buffers on both sides once the server stops reading.
    WriteText(local_ / "big.bmp", KnownBytes(16 << 20));
    FtpOptions options = TestOptions();
    options.stallTimeoutSeconds = 2;
    const UploadResult result = FtpUpload(Account("pics"), local_ / "big.bmp", "big.bmp", options);
    EXPECT_EQ(result.status, UploadStatus::TransferFailed) << result.detail;
    EXPECT_TRUE(result.webAddress.empty());
}

TEST(UploadErrorTextTest, NamesTheFailureCode) {
    EXPECT_EQ(UploadErrorText(UploadStatus::NoHandle), "在传输文件时发生错误:(错误代码:1)。");
    EXPECT_EQ(UploadErrorText(UploadStatus::NoConnection), "在传输文件时发生错误:(错误代码:2)。");
    EXPECT_EQ(UploadErrorText(UploadStatus::TransferFailed), "在传输文件时发生错误:(错误代码:3)。");
}

}  // namespace
}  // namespace zamo::test
