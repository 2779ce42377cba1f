#include <algorithm>
#include <map>
#include <set>

#include "loopback_ftp.h"
#include "net/listed_sizes.h"
#include "net/url_path.h"

namespace zamo::test {
namespace {

// Runs once with MLSD and once against a server that only knows LIST.
class FtpListFolderTest : public LoopbackFtpTest, public ::testing::WithParamInterface<bool> {
protected:
    FtpListFolderTest() : LoopbackFtpTest({.mlsd = GetParam()}) {}
};

TEST_P(FtpListFolderTest, ListsNamesAndSizesTheHostedSummaryReads) {
    const std::string folder = "wwwroot/User/me";
    const std::map<std::string, std::int64_t> files{
        {"cap.txt", 3}, {"a.jpg", 1535}, {"b.jpg", 1536}, {"照片 c d.jpg", 2560}};
    for (const auto& [name, bytes] : files) PutOnServer(folder + "/" + name, KnownBytes(bytes));

    const auto entries = FtpListFolder(Account(), folder, TestOptions());
    ASSERT_TRUE(entries.has_value());
    ASSERT_EQ(entries->size(), files.size());
    for (const ListedEntry& entry : *entries) {
        ASSERT_EQ(files.count(entry.name), 1u) << entry.name;
        EXPECT_EQ(entry.bytes, files.at(entry.name)) << entry.name;
        EXPECT_FALSE(entry.directory) << entry.name;
    }

    const FolderListing listing = SummariseListing(*entries, "http://host/", "User/me");
    std::vector<std::string> pictures;
    for (std::size_t i = 0; i < entries->size(); ++i) {
        const std::string& name = (*entries)[i].name;
        EXPECT_EQ(listing.sizes[i], KilobytesHalfEven(files.at(name))) << name;
        if (name != "cap.txt") pictures.push_back("http://host/User/me/" + PercentEncodedPath(name));
    }
    EXPECT_EQ(WebAddresses(listing), pictures);
    std::vector<std::int64_t> pictureSizes;
    for (std::size_t i = 0; i < entries->size(); ++i)
        if ((*entries)[i].name != "cap.txt") pictureSizes.push_back(listing.sizes[i]);
    std::sort(pictureSizes.begin(), pictureSizes.end());
    EXPECT_EQ(pictureSizes, (std::vector<std::int64_t>{1, 2, 2}));
}

TEST_P(FtpListFolderTest, MarksFolders) {
    std::filesystem::create_directories(OnServer("wwwroot/User/me"));
    const auto entries = FtpListFolder(Account(), "wwwroot/User", TestOptions());
    ASSERT_TRUE(entries.has_value());
    ASSERT_EQ(entries->size(), 1u);
    EXPECT_EQ(entries->front().name, "me");
    EXPECT_TRUE(entries->front().directory);
}

INSTANTIATE_TEST_SUITE_P(Commands, FtpListFolderTest, ::testing::Values(true, false),
                         [](const auto& info) { return std::string(info.param ? "Mlsd" : "List"); });

class FtpListManyTest : public LoopbackFtpTest {};

TEST_F(FtpListManyTest, ListsMoreThanAThousandEntries) {
    std::set<std::string> names;
    for (int i = 0; i < 1005; ++i) names.insert("p" + std::to_string(i) + ".jpg");
    for (const std::string& name : names) PutOnServer("many/" + name, "x");
    const auto entries = FtpListFolder(Account(), "many/", TestOptions());
    ASSERT_TRUE(entries.has_value());
    std::set<std::string> listed;
    for (const ListedEntry& entry : *entries) listed.insert(entry.name);
    EXPECT_EQ(entries->size(), 1005u);
    EXPECT_EQ(listed, names);
}

// libcurl's result read as the user's cause: the codes a refused login, a
// missing folder or file and a network fault end in.
TEST(FtpFailureOfTest, TellsTheCauseFromLibcurlsResult) {
    struct Case {
        CURLcode code;
        long reply;
        FtpFailure failure;
    };
    const std::vector<Case> cases{
        {CURLE_OK, 226, FtpFailure::None},
        {CURLE_LOGIN_DENIED, 530, FtpFailure::LoginRefused},
        {CURLE_REMOTE_ACCESS_DENIED, 550, FtpFailure::MissingPath},
        {CURLE_REMOTE_FILE_NOT_FOUND, 0, FtpFailure::MissingPath},
        {CURLE_FTP_COULDNT_RETR_FILE, 550, FtpFailure::MissingPath},
        {CURLE_FTP_COULDNT_RETR_FILE, 425, FtpFailure::Network},
        {CURLE_FILESIZE_EXCEEDED, 213, FtpFailure::TooLarge},
        {CURLE_COULDNT_CONNECT, 0, FtpFailure::Network},
        {CURLE_OPERATION_TIMEDOUT, 0, FtpFailure::Network},
        {CURLE_COULDNT_RESOLVE_HOST, 0, FtpFailure::Network},
        {CURLE_RECV_ERROR, 150, FtpFailure::Network},
    };
    for (const Case& c : cases) EXPECT_EQ(FtpFailureOf(c.code, c.reply), c.failure) << curl_easy_strerror(c.code);
}

TEST_F(FtpListManyTest, NoServerNoLoginOrNoFolderIsNothing) {
    const std::string down = "ftp://127.0.0.1:" + std::to_string(ClosedPort());
    EXPECT_FALSE(FtpListFolder(OwnServerAccount(down, kUser, kPassword, ""), "", TestOptions()).has_value());
    EXPECT_FALSE(FtpListFolder(OwnServerAccount(server_.address(), kUser, "wrong", ""), "", TestOptions()));
    EXPECT_FALSE(FtpListFolder(Account(), "missing", TestOptions()).has_value());
    EXPECT_TRUE(FtpListFolder(Account(), "", TestOptions()).has_value());
}

TEST_F(FtpListManyTest, AFailedListingSaysWhy) {
    PutOnServer("pics/a.jpg", "x");
    const std::string down = "ftp://127.0.0.1:" + std::to_string(ClosedPort());
    struct Case {
        FtpAccount account;
        std::string folder;
        FtpFailure cause;
    };
    const std::vector<Case> cases{
        {OwnServerAccount(down, kUser, kPassword, ""), "pics", FtpFailure::Network},
        {OwnServerAccount(server_.address(), kUser, "wrong", ""), "pics", FtpFailure::LoginRefused},
        {Account(), "missing", FtpFailure::MissingPath},
        {Account(), "pics/missing", FtpFailure::MissingPath},
        {Account(), "pics", FtpFailure::None},
    };
    for (const Case& c : cases) {
        FtpFailure why = FtpFailure::Network;
        FtpListFolder(c.account, c.folder, TestOptions(), &why);
        EXPECT_EQ(why, c.cause) << c.folder << " " << c.account.password;
    }
}

}  // namespace
}  // namespace zamo::test
