/*
 * Checks the HTML page that lists uploaded pictures. The page is a fixed header followed, for each
 * entry, by an optional image line, an optional address line and the note taken from the entry's
 * list position. UploadPageText takes the entries, the notes by position and UploadPageOptions.
 * The helpers Img, Address and Note build the expected pieces, so each case is written as a plain
 * concatenation. The last test sends real files through a local FTP server with FtpUpload and
 * checks that the returned web address, once on the page, leads to the file that arrived.
 */
#include "batch/upload_page.h"

#include <curl/curl.h>
#include <gtest/gtest.h>

#include <memory>

#include "ftp_server.h"
#include "net/ftp_account.h"
#include "net/ftp_transfer.h"
#include "test_pictures.h"

namespace zamo {
namespace {

// Every expected page starts with this exact text: a UTF-8 byte order mark, a red block of usage
// text, a rule and a CRLF line end, so each case compares against kHeader plus its own body.
const std::string kHeader =
    "\xEF\xBB\xBF<font color=red>【Zamo网络图片使用指南】<br>下面这些图片已经传输到了网络空间。复制您需要的图片,"
    "直接粘贴到网站的编辑框里即可使用。<br>如果网站不支持直接粘贴,请选择插入图片,选择对应的图片地址即可。</font>"
    "<br><hr><br>\r\n";

// Each expected piece ends in CRLF like the header, so joining pieces gives the page text byte for
// byte.
std::string Img(const std::string& src) { return "<br><img src=\"" + src + "\"></img><br>\r\n"; }
std::string Address(const std::string& address) {
    return "【图片地址】 <font color=blue>" + address + "</font><br>\r\n";
}
// The note is inserted exactly as given, with no escaping, which the escaping test below relies
// on.
std::string Note(const std::string& note) { return "<font color=black>" + note + "</font><br><br>\r\n"; }

// The entries of a job without targets; "" at a position: not uploaded.
std::vector<PageEntry> ByPosition(const std::vector<std::string>& addresses) {
    std::vector<PageEntry> entries;
    // The loop index is kept as the entry's list position, so skipped positions still count: {kA,
    // "", kB} gives entries at positions 0 and 2, with an empty target in the middle field.
    for (int i = 0; i < int(addresses.size()); ++i)
        if (!addresses[i].empty()) entries.push_back({addresses[i], {}, i});
    return entries;
}

const std::string kA = "http://h.example/pics/250102030405_a.JPG";
const std::string kB = "http://h.example/pics/250102030405_b.JPG";

TEST(UploadPage, EachOptionShowsOrHidesItsLine) {
    struct Case {
        UploadPageOptions options;
        std::string body;
    } cases[] = {
        {{true, true}, Img(kA) + Address(kA) + Note("one") + Img(kB) + Address(kB) + Note("two")},
        {{true, false}, Img(kA) + Note("one") + Img(kB) + Note("two")},
        {{false, true}, Address(kA) + Note("one") + Address(kB) + Note("two")},
        {{false, false}, Note("one") + Note("two")},
    };
    for (const Case& c : cases) {
        // The streamed option pair labels a failing case, for example 10 for pictures shown and
        // addresses hidden.
        EXPECT_EQ(UploadPageText(ByPosition({kA, kB}), {"one", "two"}, c.options), kHeader + c.body)
            << c.options.showPictures << c.options.showAddresses;
    }
}

TEST(UploadPage, NotesStayWithTheirOwnListPosition) {
    // The second picture did not arrive; the third is paired with the third note.
    EXPECT_EQ(UploadPageText(ByPosition({kA, "", kB}), {"one", "two", "three"}, {}),
              kHeader + Img(kA) + Address(kA) + Note("one") + Img(kB) + Address(kB) + Note("three"));
    EXPECT_EQ(UploadPageText(ByPosition({kA, kB}), {"one"}, {false, false}), kHeader + Note("one") + Note(""))
        << "a position without a note gets an empty one";
}

TEST(UploadPage, EachTargetsFileIsNamedByItsTargetAndKeepsThePicturesNote) {
    // The third field is the list position, so the "main" and "<list>" entries at position 0 both
    // take note "one" and the one at position 2 takes "three". A non-empty target appears in
    // brackets before the address and is itself escaped, as "&lt;list&gt;" shows.
    const std::vector<PageEntry> entries = {{kA, "main", 0}, {kB, "<list>", 0}, {kB, "main", 2}};
    EXPECT_EQ(UploadPageText(entries, {"one", "two", "three"}, {false, true}),
              kHeader + "【图片地址】 [main] <font color=blue>" + kA + "</font><br>\r\n" + Note("one") +
                  "【图片地址】 [&lt;list&gt;] <font color=blue>" + kB + "</font><br>\r\n" + Note("one") +
                  "【图片地址】 [main] <font color=blue>" + kB + "</font><br>\r\n" + Note("three"));
}

TEST(UploadPage, NoUploadsGiveTheHeaderOnly) {
    // An empty list and a list whose positions are all empty both give no entries, and notes
    // without entries add nothing.
    EXPECT_EQ(UploadPageText(ByPosition({}), {}, {}), kHeader);
    EXPECT_EQ(UploadPageText(ByPosition({"", ""}), {"one", "two"}, {}), kHeader);
}

TEST(UploadPage, AddressesAreEscapedAndNotesKeepTheirMarkup) {
    struct Case {
        std::string address;
        std::string escaped;
    } cases[] = {
        {"http://h.example/pics/my \"best\" shot.JPG", "http://h.example/pics/my &quot;best&quot; shot.JPG"},
        {"http://h.example/pics/<img src=x onerror=alert(1)>.jpg",
         "http://h.example/pics/&lt;img src=x onerror=alert(1)&gt;.jpg"},
        {"http://h.example/pics/a&b's.jpg", "http://h.example/pics/a&amp;b&#39;s.jpg"},
    };
    for (const Case& c : cases) {
        // The address is escaped for HTML (quotes, angle brackets, ampersand, apostrophe) in both
        // the img src and the address line, while the note's markup and non-ASCII text pass
        // through unchanged.
        EXPECT_EQ(UploadPageText(ByPosition({c.address}), {"<b>sale</b> 新品"}, {}),
                  kHeader + Img(c.escaped) + Address(c.escaped) + Note("<b>sale</b> 新品"))
            << c.address;
    }
}

// What a browser asks the web server for: the address's path with its
// percent-escapes undone.
std::string RequestedPath(const std::string& address) {
    const std::string path = address.substr(address.find('/', address.find("://") + 3) + 1);
    int length = 0;
    // curl_easy_unescape is called without a handle to undo the percent-escapes, and its buffer is
    // released through curl_free by the unique_ptr. The returned length is used instead of
    // searching for a terminator, so every decoded byte is kept.
    std::unique_ptr<char, decltype(&curl_free)> text(
        curl_easy_unescape(nullptr, path.data(), int(path.size()), &length), &curl_free);
    return std::string(text.get(), std::size_t(length));
}

TEST(UploadPage, EachLinkReachesItsUploadedFile) {
    test::ScratchDir root, local;
    std::filesystem::create_directories(root / "wwwroot/pics");
    // A local FTP server rooted in the scratch folder with one user, and an account that uploads
    // into wwwroot/pics/.
    test::FtpServer server({.root = root.path().string(), .users = {{"shop", "secret"}}});
    const FtpAccount account = OwnServerAccount(server.address(), "shop", "secret", "wwwroot/pics/");
    test::WriteText(local / "picture", "the picture's bytes");
    FtpOptions options;
    options.connectTimeoutSeconds = 5;
    options.stallTimeoutSeconds = 10;
    // Each name is paired with the form expected in the link: spaces, '#', '?', '=', '&',
    // apostrophes and non-ASCII bytes are percent-encoded. A '%' already in the name is encoded
    // too, so %3C becomes %253C.
    const std::pair<std::string, std::string> cases[] = {
        {"sp ace#frag?x=1.png", "sp%20ace%23frag%3Fx%3D1.png"},
        {"%3Cscript%3E.png", "%253Cscript%253E.png"},
        {"a&b's 照片.jpg", "a%26b%27s%20%E7%85%A7%E7%89%87.jpg"},
    };
    for (const auto& [name, encoded] : cases) {
        const UploadResult sent = FtpUpload(account, local / "picture", name, options);
        ASSERT_EQ(sent.status, UploadStatus::Uploaded) << name << ": " << sent.detail;
        // The stored name begins, after the remote folder, with a 13-character prefix that the
        // uploader adds. It is copied from the result, so the test need not know how the prefix is
        // formed.
        const std::string prefix = sent.remoteName.substr(std::string("wwwroot/pics/").size(), 13);
        const std::string link = "http://" + server.host() + "/pics/" + prefix + encoded;
        EXPECT_EQ(sent.webAddress, link);
        EXPECT_EQ(UploadPageText(ByPosition({sent.webAddress}), {"note"}, {}),
                  kHeader + Img(link) + Address(link) + Note("note"));
        // The web server serves wwwroot/: the link asks for the file that arrived.
        EXPECT_EQ(test::ReadText(root / ("wwwroot/" + RequestedPath(link))), "the picture's bytes") << link;
    }
}

}  // namespace
}  // namespace zamo
