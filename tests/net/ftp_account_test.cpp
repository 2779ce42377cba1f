#include <gtest/gtest.h>

#include "net/ftp_account.h"
#include "net/remote_url.h"

namespace zamo {
namespace {

struct DirectoryCase {
    std::string server, directory;
    std::string accountServer, webBase, root, folder;
};

void PrintTo(const DirectoryCase& c, std::ostream* out) { *out << c.server << " + \"" << c.directory << "\""; }

class OwnServerAccountTest : public ::testing::TestWithParam<DirectoryCase> {};

TEST_P(OwnServerAccountTest, SplitsTheDirectoryIntoRootAndFolder) {
    const DirectoryCase& c = GetParam();
    const FtpAccount account = OwnServerAccount(c.server, "user", "password", c.directory);
    EXPECT_EQ(account.server, c.accountServer);
    EXPECT_EQ(account.webBase, c.webBase);
    EXPECT_EQ(account.root, c.root) << c.directory;
    EXPECT_EQ(account.folder, c.folder) << c.directory;
    EXPECT_EQ(account.user, "user");
    EXPECT_EQ(account.password, "password");
}

INSTANTIATE_TEST_SUITE_P(
    Directories, OwnServerAccountTest,
    ::testing::Values(DirectoryCase{"ftp://host", "wwwroot/pics", "ftp://host", "http://host", "wwwroot/", "pics"},
                      DirectoryCase{"ftp://host", "a/b/c/", "ftp://host", "http://host", "a/b/", "c"},
                      DirectoryCase{"ftp://host", "pics", "ftp://host", "http://host", "", "pics"},
                      DirectoryCase{"ftp://host", "", "ftp://host", "http://host", "", ""},
                      DirectoryCase{"ftp://host", "//", "ftp://host", "http://host", "/", ""},
                      DirectoryCase{"ftp://host/", "pics", "ftp://host", "http://host", "", "pics"},
                      DirectoryCase{"ftps://host:990", "", "ftps://host:990", "http://host:990", "", ""}));

std::time_t LocalTime(int year, int month, int day, int hour, int minute, int second) {
    std::tm t{};
    t.tm_year = year - 1900;
    t.tm_mon = month - 1;
    t.tm_mday = day;
    t.tm_hour = hour;
    t.tm_min = minute;
    t.tm_sec = second;
    t.tm_isdst = -1;
    return std::mktime(&t);
}

// A login written into the server address reaches no web address and no URL.
TEST(WebBaseTest, CarriesNoUserInformation) {
    const std::pair<const char*, const char*> cases[] = {
        {"ftp://user:pass@host", "http://host"},
        {"ftp://user:pa@ss@host:2121", "http://host:2121"},
        {"ftps://user@host/www", "http://host/www"},
        {"sftp://u:p@host", "http://host"},
        {"ftp://host/a@b", "http://host/a@b"},
    };
    for (const auto& [server, webBase] : cases) {
        EXPECT_EQ(WebBaseOf(server), webBase) << server;
        EXPECT_EQ(ParseServer(server).authority.find('@'), std::string::npos) << server;
        EXPECT_EQ(RemoteUrl(ParseServer(server), "pics/a.jpg").find("pass"), std::string::npos) << server;
    }
}

TEST(TimeStampPrefixTest, NamesTheLocalSecond) {
    const std::time_t lastSecond = LocalTime(2026, 12, 31, 23, 59, 59);
    EXPECT_EQ(TimeStampPrefix(lastSecond), "261231235959_");
    EXPECT_EQ(TimeStampPrefix(lastSecond + 1), "270101000000_");
}

TEST(WebAddressTest, LeavesOutAnEmptyFolder) {
    const FtpAccount inFolder = OwnServerAccount("ftp://host", "u", "p", "wwwroot/pics");
    const FtpAccount atTop = OwnServerAccount("ftp://host", "u", "p", "");
    EXPECT_EQ(RemoteName(inFolder, "260101000000_", "a.jpg"), "wwwroot/pics/260101000000_a.jpg");
    EXPECT_EQ(WebAddress(inFolder, "260101000000_", "a.jpg"), "http://host/pics/260101000000_a.jpg");
    EXPECT_EQ(RemoteName(atTop, "260101000000_", "x.jpg"), "/260101000000_x.jpg");
    EXPECT_EQ(WebAddress(atTop, "260101000000_", "x.jpg"), "http://host/260101000000_x.jpg");
}

// The path after the web base is percent-encoded, so that a browser asks for
// the file by its name: a space, "#", "?" or "%" in a name stays part of it.
TEST(WebAddressTest, PercentEncodesThePath) {
    const std::pair<std::string, std::string> cases[] = {
        {"sp ace#frag?x=1.png", "http://host/my%20pics/1_sp%20ace%23frag%3Fx%3D1.png"},
        {"%3Cscript%3E.png", "http://host/my%20pics/1_%253Cscript%253E.png"},
        {"照片.jpg", "http://host/my%20pics/1_%E7%85%A7%E7%89%87.jpg"},
        {"a&b'c\"<d>.jpg", "http://host/my%20pics/1_a%26b%27c%22%3Cd%3E.jpg"},
        {"Az09-._~.jpg", "http://host/my%20pics/1_Az09-._~.jpg"},
    };
    const FtpAccount account = OwnServerAccount("ftp://host", "u", "p", "wwwroot/my pics");
    for (const auto& [name, address] : cases) EXPECT_EQ(WebAddress(account, "1_", name), address) << name;
}

}  // namespace
}  // namespace zamo
