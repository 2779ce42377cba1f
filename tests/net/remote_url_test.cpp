/*
 * Checks how RemoteUrl turns a server string and a path relative to the login folder into one
 * transfer URL, and how ParseServer reads the protocol and authority. RemoteUrlTest runs one table
 * of server, path and exact URL, and PrintTo names a failing case by its server and path.
 */
#include <gtest/gtest.h>

#include "net/remote_url.h"

namespace zamo {
namespace {

struct UrlCase {
    std::string server;
    std::string remotePath;
    std::string url;
};

void PrintTo(const UrlCase& c, std::ostream* out) { *out << c.server << " + \"" << c.remotePath << "\""; }

class RemoteUrlTest : public ::testing::TestWithParam<UrlCase> {};

TEST_P(RemoteUrlTest, EncodesEverySegmentAndKeepsTheLoginFolder) {
    const UrlCase& c = GetParam();
    EXPECT_EQ(RemoteUrl(ParseServer(c.server), c.remotePath), c.url) << c.server << " " << c.remotePath;
}

INSTANTIATE_TEST_SUITE_P(
    Forms, RemoteUrlTest,
    ::testing::Values(UrlCase{"ftp://host:2121", "wwwroot/a b/c#d?.jpg", "ftp://host:2121/wwwroot/a%20b/c%23d%3F.jpg"},
                      UrlCase{"host", "/260101120000_x.jpg", "ftp://host/%2F260101120000_x.jpg"},
                      UrlCase{"FTP://host/ignored/path", "50%.jpg", "ftp://host/50%25.jpg"},
                      UrlCase{"ftp://host", "照片.jpg", "ftp://host/%E7%85%A7%E7%89%87.jpg"},
                      UrlCase{"ftp://host", "", "ftp://host/"},
                      UrlCase{"ftps://host", "pics/", "ftp://host/pics/"},
                      UrlCase{"sftp://host:22", "pics/a b.jpg", "sftp://host:22/~/pics/a%20b.jpg"},
                      UrlCase{"sftp://host", "/var/www/x.jpg", "sftp://host/var/www/x.jpg"}));

TEST(ParseServerTest, TellsTheProtocolFromTheScheme) {
    EXPECT_EQ(ParseServer("ftp://h").protocol, FtpProtocol::Ftp);
    EXPECT_EQ(ParseServer("h:21").protocol, FtpProtocol::Ftp);
    EXPECT_EQ(ParseServer("ftps://h").protocol, FtpProtocol::Ftps);
    EXPECT_EQ(ParseServer("SFTP://h").protocol, FtpProtocol::Sftp);
    EXPECT_EQ(ParseServer("ftps://h:990/x").authority, "h:990");
}

}  // namespace
}  // namespace zamo
