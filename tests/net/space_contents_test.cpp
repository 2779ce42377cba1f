/*
 * Tests how the personal folder of the hosted picture space is read and shown. It checks parsing
 * and summarising a directory listing into pictures and kilobyte sizes per entry, the usage line
 * and the captions, upload paths, and removing a listed picture. The table-driven pure functions
 * come first. The fixture then puts files on a loopback FTP server and reads them back through
 * ListPersonalFolder. ListedSizes is indexed by listing entry, and each picture keeps its entry so
 * that its size can be looked up or cleared.
 */
#include "net/space_contents.h"

#include <algorithm>

#include "loopback_ftp.h"
#include "net/url_path.h"

namespace zamo::test {
namespace {

// Sizes of a listing whose entries are `kilobytes`, in order.
ListedSizes Sizes(std::initializer_list<std::int64_t> kilobytes) {
    // Value-initialising leaves every slot past the given kilobytes at zero, so unused slots add
    // nothing to a sum.
    ListedSizes sizes{};
    std::size_t i = 0;
    for (const std::int64_t k : kilobytes) sizes[i++] = k;
    return sizes;
}

// At 1 MB and above, both the figure and the percentage use whole megabytes rounded down. So
// 400+400+400 = 1200 KB shows as 1M, which is 1/1000 = 0.1%, and 1023+1023 = 2046 KB is still 1M,
// which is 100% of 1M. Below 1 MB the percentage keeps the fraction: 300 KB is 300/1024 MB, or
// 0.029296875% of 1000M. A capacity that is zero, empty, non-numeric, suffixed or negative gives
// no line at all.
TEST(UsageLineTest, WholeMegabytesAgainstTheCapacity) {
    struct Case {
        std::size_t pictures;
        ListedSizes sizes;
        std::string capacity;
        std::optional<std::string> line;
    };
    const std::vector<Case> cases{
        {3, Sizes({0, 400, 400, 400}), "1000", "您的空间共有3个图片，占1M空间，占1000M空间的0.1%"},
        {3, Sizes({0, 400, 400, 400}), "3", "您的空间共有3个图片，占1M空间，占3M空间的33.3333333333333%"},
        {1, Sizes({2048}), "16", "您的空间共有1个图片，占2M空间，占16M空间的12.5%"},
        {2, Sizes({1023, 1023}), "1", "您的空间共有2个图片，占1M空间，占1M空间的100%"},
        {0, Sizes({}), "1000", "您的空间共有0个图片，占0M空间，占1000M空间的0%"},
        // Below 1 MB the kilobytes, so a space in use never reads as empty.
        {1, Sizes({0, 300}), "1000", "您的空间共有1个图片，占300K空间，占1000M空间的0.029296875%"},
        {2, Sizes({1023, 0, 0}), "1", "您的空间共有2个图片，占1023K空间，占1M空间的99.90234375%"},
        {1, Sizes({1, 1023}), "2", "您的空间共有1个图片，占1M空间，占2M空间的50%"},
        {3, Sizes({0, 400, 400, 400}), "0", std::nullopt},
        {3, Sizes({0, 400, 400, 400}), "", std::nullopt},
        {3, Sizes({0, 400, 400, 400}), "abc", std::nullopt},
        {3, Sizes({0, 400, 400, 400}), "1000M", std::nullopt},
        {3, Sizes({0, 400, 400, 400}), "-5", std::nullopt},
    };
    // The capacity is streamed on failure so the failing row can be told apart.
    for (const Case& c : cases) EXPECT_EQ(UsageLine(c.pictures, c.sizes, c.capacity), c.line) << c.capacity;
}

// A hostile server's sizes from 2 TiB up: 64 bits from the listing to the
// usage line, the figure shown as it is and never negative.
TEST(UsageLineTest, HugeListedSizesShowAsTheyAre) {
    struct Case {
        std::string listing;
        std::int64_t kilobytes;
        std::string line;
    };
    // Worked through: 2199023255552 bytes are 2147483648 KB and 2097152M, which against 1000M is
    // 209715.2%. A size past 64 bits reads as 9007199254740992 KB (8796093022208M), and a negative
    // size reads as 0.
    const std::vector<Case> cases{
        {"type=file;size=2199023255552; big.jpg\r\n", 2147483648,
         "您的空间共有1个图片，占2097152M空间，占1000M空间的209715.2%"},
        {"-rw-r--r--   1 owner group 4398046511104 Dec 12 10:00 big.jpg\r\n", 4294967296,
         "您的空间共有1个图片，占4194304M空间，占1000M空间的419430.4%"},
        // Past 64 bits the size reads as the largest there is.
        {"type=file;size=99999999999999999999999; big.jpg\r\n", 9007199254740992,
         "您的空间共有1个图片，占8796093022208M空间，占1000M空间的879609302220.8%"},
        {"type=file;size=-2199023255552; big.jpg\r\n", 0, "您的空间共有1个图片，占0M空间，占1000M空间的0%"},
    };
    for (const Case& c : cases) {
        const FolderListing listing = SummariseListing(ParseListing(c.listing), "http://h/", "User/me");
        ASSERT_EQ(listing.pictures.size(), 1u) << c.listing;
        EXPECT_EQ(listing.pictures[0].kilobytes, c.kilobytes) << c.listing;
        EXPECT_EQ(PictureCaption(listing.pictures[0]),
                  "Zamo图片空间管理 - 图片URL:http://h/User/me/big.jpg   大小:" + std::to_string(c.kilobytes) + "K");
        // The sizes come from the summary itself, so the whole path from raw listing text to usage
        // line is covered.
        EXPECT_EQ(UsageLine(1, listing.sizes, "1000"), c.line) << c.listing;
    }
}

// Output has at most fifteen significant digits with trailing zeros removed: 100/3 shows as
// 33.3333333333333, and 2/3 rounds its last digit up to 0.666666666666667.
TEST(GeneralNumberTest, FifteenDigitsWithoutTrailingZeros) {
    const std::vector<std::pair<double, std::string>> cases{
        {0, "0"}, {0.1, "0.1"}, {12.5, "12.5"}, {100.0 / 3, "33.3333333333333"}, {250, "250"}, {2.0 / 3, "0.666666666666667"}};
    for (const auto& [value, text] : cases) EXPECT_EQ(GeneralNumber(value), text) << value;
}

// A name is accepted only as a single path component under wwwroot/User/<user>. Spaces, # and
// non-ASCII characters pass. Empty names, dot entries, either slash, and CR or LF are all refused.
TEST(PicturePathTest, InsideThePersonalFolderOnly) {
    const HostedSpace space{"host", "http://host/", "me"};
    EXPECT_EQ(PicturePath(space, "照片 #1.jpg"), "wwwroot/User/me/照片 #1.jpg");
    for (const std::string name : {"", ".", "..", "../cap.txt", "a/b.jpg", "a\\b.jpg", "a.jpg\r\nRMD x", "a\n"})
        EXPECT_EQ(PicturePath(space, name), std::nullopt) << name;
}

TEST(PictureCaptionTest, AddressAndKilobytes) {
    EXPECT_EQ(PictureCaption({"a.jpg", "http://host/User/me/a.jpg", 400, 1}),
              "Zamo图片空间管理 - 图片URL:http://host/User/me/a.jpg   大小:400K");
}

TEST(RemovePictureTest, TakesThePicturesOwnSizeOutOfTheCount) {
    // The capacity file comes first: the picture at line 0 is entry 1.
    FolderListing listing = SummariseListing(
        {{"cap.txt", 10, false}, {"a.jpg", 1024 * 1024, false}, {"b.jpg", 2048 * 1024, false}}, "http://h/", "User/me");
    RemovePicture(listing, 0);
    ASSERT_EQ(listing.pictures.size(), 1u);
    EXPECT_EQ(listing.pictures[0].name, "b.jpg");
    EXPECT_EQ(listing.sizes[0], 0);  // 10 bytes round to 0 KB
    EXPECT_EQ(listing.sizes[1], 0);
    EXPECT_EQ(listing.sizes[2], 2048);
    // Index 5 names no picture, so the call is expected to leave both the pictures and the sizes
    // unchanged.
    RemovePicture(listing, 5);  // no such line: nothing changes
    EXPECT_EQ(listing.pictures.size(), 1u);
    // Only b.jpg's 2048 KB remain, and 2048/1024 = 2.0 MB.
    EXPECT_DOUBLE_EQ(UsedMegabytes(listing.sizes), 2.0);
}

class ListPersonalFolderTest : public LoopbackFtpTest {
protected:
    // The loopback FTP server accepts only the hosted account's name and password. Space points at
    // it, with a separate web base used for the addresses.
    ListPersonalFolderTest() : LoopbackFtpTest({.users = {{kHostedUser, kHostedPassword}}}) {}
    HostedSpace Space() const { return {server_.host(), "http://space.test/", "me"}; }
};

TEST_F(ListPersonalFolderTest, PicturesWithTheirSizesAndTheUsageLine) {
    // cap.txt holds the capacity. It is a listing entry but not a picture, so only three pictures
    // are expected.
    PutOnServer("wwwroot/User/me/cap.txt", "1000\r\n");
    // 409600 bytes are exactly 400 KB.
    for (const char* name : {"a.jpg", "b.png", "照片 c.gif"}) PutOnServer(std::string("wwwroot/User/me/") + name, KnownBytes(409600));
    const auto listing = ListPersonalFolder(Space(), TestOptions());
    ASSERT_TRUE(listing.has_value());
    ASSERT_EQ(listing->pictures.size(), 3u);
    for (const ListedPicture& picture : listing->pictures) {
        EXPECT_EQ(picture.kilobytes, 400) << picture.name;
        EXPECT_EQ(picture.webAddress, "http://space.test/User/me/" + PercentEncodedPath(picture.name));
        // Each picture's entry indexes its own size in the shared sizes array.
        EXPECT_EQ(listing->sizes[picture.entry], 400) << picture.name;
    }
    // Three 400 KB files sum to 1200 KB, shown as 1M of 1000M, which is 0.1%.
    EXPECT_EQ(UsageLine(listing->pictures.size(), listing->sizes, "1000"),
              "您的空间共有3个图片，占1M空间，占1000M空间的0.1%");
}

// The address the manager copies is the one the page of uploaded pictures
// gave for the same upload, character for character.
TEST_F(ListPersonalFolderTest, ListsTheAddressThePageGave) {
    // A user name with a space, and file names with #, %, ?, +, &, = and brackets, exercise
    // percent-encoding on both the upload side and the listing side.
    const HostedSpace space{server_.host(), "http://" + server_.host() + "/", "张 三"};
    WriteText(local_ / "pic.jpg", "picture bytes");
    std::vector<std::string> uploaded;
    for (const std::string name : {"a b.jpg", "照片 #1 100%?.jpg", "x+y&z=[1].png"}) {
        const UploadResult result = FtpUpload(HostedAccount(space), local_ / "pic.jpg", name, TestOptions());
        ASSERT_EQ(result.status, UploadStatus::Uploaded) << result.detail;
        uploaded.push_back(result.webAddress);
    }
    const auto listing = ListPersonalFolder(space, TestOptions());
    ASSERT_TRUE(listing.has_value());
    std::vector<std::string> listed = WebAddresses(*listing);
    // The listing order need not follow the upload order, so both lists are sorted before
    // comparing.
    std::sort(listed.begin(), listed.end());
    std::sort(uploaded.begin(), uploaded.end());
    EXPECT_EQ(listed, uploaded);
}

TEST_F(ListPersonalFolderTest, AServerThatIsDownListsNothing) {
    // A loopback port with nothing listening fails at the network stage, before any login.
    const HostedSpace down{LoopbackHost(ClosedPort()), "http://space.test/", "me"};
    EXPECT_EQ(ListPersonalFolder(down, TestOptions()), std::nullopt);
}

// Each failure is told by its own cause, named as the manager shows it.
TEST_F(ListPersonalFolderTest, AFailedListingNamesItsCause) {
    PutOnServer("wwwroot/User/me/a.jpg", KnownBytes(1000));
    // This server shares the main server's root but knows the account only under another password,
    // so login is refused even though the folder exists.
    test::FtpServer refusing({.root = serverRoot_.path().string(), .users = {{kHostedUser, "another password"}}});
    struct Case {
        HostedSpace space;
        FtpFailure failure;
        std::string text;
    };
    const std::vector<Case> cases{
        {{LoopbackHost(ClosedPort()), "http://space.test/", "me"},
         FtpFailure::Network,
         "【错误提示】无法读取图片空间，请检查网络连接后重新导入。"},
        {{refusing.host(), "http://space.test/", "me"},
         FtpFailure::LoginRefused,
         "【错误提示】图片空间拒绝了用户名或密码，无法登录。"},
        {{server_.host(), "http://space.test/", "nobody"},
         FtpFailure::MissingPath,
         "【错误提示】图片空间上没有您的文件夹“wwwroot/User/nobody”。"},
        {Space(), FtpFailure::None, ""},
    };
    for (const Case& c : cases) {
        // Starting from Network proves the call writes the outcome itself, including None on
        // success.
        FtpFailure failure = FtpFailure::Network;
        const auto listing = ListPersonalFolder(c.space, TestOptions(), &failure);
        EXPECT_EQ(listing.has_value(), c.failure == FtpFailure::None) << c.space.host;
        EXPECT_EQ(failure, c.failure) << c.space.host << " " << c.space.spaceUserName;
        if (c.failure != FtpFailure::None) {
            EXPECT_EQ(ListingFailureText(failure, c.space), c.text);
        }
    }
}

}  // namespace
}  // namespace zamo::test
