#include "loopback_ftp.h"

namespace zamo::test {
namespace {

class FtpDeleteTest : public LoopbackFtpTest {};

TEST_F(FtpDeleteTest, DeletesAFileOnceThenFindsNothing) {
    for (const std::string path : {"cap.txt", "wwwroot/User/me/照片 #1.jpg", "/top level.jpg"}) {
        PutOnServer(path, "bytes");
        EXPECT_TRUE(FtpDelete(Account(), path, TestOptions())) << path;
        EXPECT_FALSE(std::filesystem::exists(OnServer(path))) << path;
        EXPECT_FALSE(FtpDelete(Account(), path, TestOptions())) << path;
    }
}

TEST_F(FtpDeleteTest, WithoutLoginNothingIsDeleted) {
    PutOnServer("a.jpg", "bytes");
    const std::string down = "ftp://127.0.0.1:" + std::to_string(ClosedPort());
    EXPECT_FALSE(FtpDelete(OwnServerAccount(server_.address(), kUser, "wrong", ""), "a.jpg", TestOptions()));
    EXPECT_FALSE(FtpDelete(OwnServerAccount(down, kUser, kPassword, ""), "a.jpg", TestOptions()));
    EXPECT_FALSE(FtpDelete(Account(), "a.jpg\r\nRMD wwwroot", TestOptions()));
    EXPECT_TRUE(std::filesystem::exists(OnServer("a.jpg")));
}

}  // namespace
}  // namespace zamo::test
