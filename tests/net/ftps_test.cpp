#include "listed_entry_printer.h"
#include "loopback_ftp.h"

namespace zamo::test {
namespace {

class FtpsTest : public LoopbackFtpTest {
protected:
    FtpsTest() : LoopbackFtpTest({.tls = true}) {}
    FtpOptions Trusting() const {
        FtpOptions options = TestOptions();
        options.caFile = server_.certificate();
        return options;
    }
};

TEST_F(FtpsTest, UploadsOnlyOverTrustedTls) {
    WriteText(local_ / "pic.jpg", KnownBytes(70000));
    struct Case {
        const char* label;
        std::string server;
        FtpOptions options;
        UploadStatus status;
    };
    const std::vector<Case> cases{
        {"trusted certificate", server_.address(), Trusting(), UploadStatus::Uploaded},
        {"certificate not trusted", server_.address(), TestOptions(), UploadStatus::NoConnection},
        {"plain FTP to a TLS-only server", "ftp://" + server_.host(), Trusting(), UploadStatus::NoConnection},
    };
    for (const Case& c : cases) {
        const FtpAccount account = OwnServerAccount(c.server, kUser, kPassword, "pics");
        const UploadResult result = FtpUpload(account, local_ / "pic.jpg", "pic.jpg", c.options);
        EXPECT_EQ(result.status, c.status) << c.label << ": " << result.detail;
        if (result.status == UploadStatus::Uploaded) {
            EXPECT_EQ(ReadText(OnServer(result.remoteName)), KnownBytes(70000)) << c.label;
        }
    }
    EXPECT_EQ(FilesIn(OnServer("pics")).size(), 1u);
}

TEST_F(FtpsTest, ListsDownloadsAndDeletesOverTls) {
    PutOnServer("pics/a.jpg", KnownBytes(3000));
    const FtpAccount account = Account("pics");
    const auto entries = FtpListFolder(account, "pics", Trusting());
    ASSERT_TRUE(entries.has_value());
    EXPECT_EQ(*entries, (std::vector<ListedEntry>{{"a.jpg", 3000, false}}));
    ASSERT_TRUE(FtpDownload(account, "pics/a.jpg", local_ / "a.jpg", Trusting()));
    EXPECT_EQ(ReadText(local_ / "a.jpg"), KnownBytes(3000));
    EXPECT_TRUE(FtpDelete(account, "pics/a.jpg", Trusting()));
    EXPECT_FALSE(std::filesystem::exists(OnServer("pics/a.jpg")));
}

}  // namespace
}  // namespace zamo::test
