#include <pwd.h>
#include <unistd.h>

#include <optional>

#include "loopback_ftp.h"
#include "net/hosted_space.h"

namespace zamo::test {
namespace {

TEST(HostedSpaceTest, DefaultsToTheUnresolvableHostAndTheLoginName) {
    const HostedSpace space = DefaultHostedSpace();
    EXPECT_EQ(space.host, "ftp.zamo-space.example");
    EXPECT_EQ(space.hostedWebAddress, "http://ftp.zamo-space.example/");
    EXPECT_EQ(space.spaceUserName, getpwuid(getuid())->pw_name);
}

TEST(HostedSpaceTest, ReadsTheHostedSectionOnly) {
    ScratchDir dir;
    WriteText(dir / "hosted.ini",
              "\xEF\xBB\xBF; the hosted space\r\n"
              "[Other]\r\n"
              "host=wrong.example\r\n"
              "[Hosted]\r\n"
              "# a comment\r\n"
              "host = 127.0.0.1:2121\r\n"
              "hostedWebAddress=http://pics.example/\r\n"
              "spaceUserName=张 三\r\n");
    EXPECT_EQ(LoadHostedSpace(dir / "hosted.ini"), (HostedSpace{"127.0.0.1:2121", "http://pics.example/", "张 三"}));

    WriteText(dir / "partial.ini", "[Hosted]\nhost=space.example\nspaceUserName=\n");
    HostedSpace partial = DefaultHostedSpace();
    partial.host = "space.example";
    EXPECT_EQ(LoadHostedSpace(dir / "partial.ini"), partial);
    EXPECT_EQ(LoadHostedSpace(dir / "missing.ini"), DefaultHostedSpace());

    // Read like a job file: any line end, the section's name in any case, and
    // a line that is no setting costs only itself.
    WriteText(dir / "old.ini", "[HOSTED]\rhost=old.example\rnot a setting\rspaceUserName=li\r");
    HostedSpace old = DefaultHostedSpace();
    old.host = "old.example";
    old.spaceUserName = "li";
    EXPECT_EQ(LoadHostedSpace(dir / "old.ini"), old);

    // A site with an account of its own names it; the account is what every transfer logs in with.
    WriteText(dir / "account.ini", "[Hosted]\nhost=space.example\nuser=pics\npassword=s3cret=1\n");
    const HostedSpace own = LoadHostedSpace(dir / "account.ini");
    EXPECT_EQ(own.user, "pics");
    EXPECT_EQ(own.password, "s3cret=1");
    EXPECT_EQ(HostedAccount(own).user, "pics");
    EXPECT_EQ(HostedAccount(own).password, "s3cret=1");
    EXPECT_EQ(DefaultHostedSpace().user, kHostedUser);
    EXPECT_EQ(DefaultHostedSpace().password, kHostedPassword);
}

TEST(HostedSpaceTest, AccountAndPaths) {
    const HostedSpace space{"h:21", "http://h/", "me"};
    const FtpAccount account = HostedAccount(space);
    EXPECT_EQ(account, (FtpAccount{"ftp://h:21", kHostedUser, kHostedPassword, "http://h:21", "wwwroot/", "User/me"}));
    EXPECT_EQ(PersonalFolder(space), "User/me");
    EXPECT_EQ(CapacityFilePath(space), "wwwroot/user/me/cap.txt");
}

class HostedServerTest : public LoopbackFtpTest {
protected:
    HostedServerTest() : LoopbackFtpTest({.users = {{kHostedUser, kHostedPassword}}}) {}
    HostedSpace Space() const { return {server_.host(), "http://" + server_.host() + "/", "张 三"}; }
};

TEST_F(HostedServerTest, FirstUploadMakesThePersonalFolder) {
    WriteText(local_ / "pic.jpg", KnownBytes(5000));
    const FtpAccount account = HostedAccount(Space());
    const UploadResult result = FtpUpload(account, local_ / "pic.jpg", "pic.jpg", TestOptions());
    ASSERT_EQ(result.status, UploadStatus::Uploaded) << result.detail;
    const std::vector<std::string> arrived = FilesIn(OnServer("wwwroot/User/张 三"));
    ASSERT_EQ(arrived.size(), 1u);
    EXPECT_EQ(ReadText(OnServer("wwwroot/User/张 三/" + arrived[0])), KnownBytes(5000));
    EXPECT_EQ(result.webAddress, "http://" + server_.host() + "/User/%E5%BC%A0%20%E4%B8%89/" + arrived[0]);
}

TEST_F(HostedServerTest, ReadsTheCapacityAndRemovesTheLocalCopy) {
    const std::vector<std::pair<std::optional<std::string>, std::string>> cases{
        {"500\r\n", "500"}, {" 750 \nsecond line\n", "750"}, {"", "1000"}, {std::nullopt, "1000"}};
    for (const auto& [content, capacity] : cases) {
        std::filesystem::remove(OnServer(CapacityFilePath(Space())));
        if (content) PutOnServer(CapacityFilePath(Space()), *content);
        EXPECT_EQ(ReadSpaceCapacity(Space(), local_.path().string(), TestOptions()), capacity)
            << content.value_or("(no file)");
        EXPECT_TRUE(FilesIn(local_.path().string()).empty());
    }
}

}  // namespace
}  // namespace zamo::test
