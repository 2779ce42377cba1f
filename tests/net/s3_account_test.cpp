#include <gtest/gtest.h>

#include "net/s3_account.h"

namespace zamo {
namespace {

// The trailing slash on the endpoint lets the URL cases show that it is not doubled when the
// bucket or key is appended.
S3Account Bucket(bool pathStyle, std::string publicBase = "") {
    S3Account account;
    account.bucket = "shop-pics";
    account.endpoint = "https://oss.example.com:9000/";
    account.pathStyle = pathStyle;
    account.publicBase = std::move(publicBase);
    return account;
}

// Only the s3 scheme counts, in any case, and a trailing slash is dropped. Any other scheme, or
// none, gives nullopt.
TEST(S3AccountTest, BucketOfReadsOnlyTheS3Scheme) {
    EXPECT_EQ(S3BucketOf("s3://shop-pics"), "shop-pics");
    EXPECT_EQ(S3BucketOf("S3://shop-pics/"), "shop-pics");
    EXPECT_EQ(S3BucketOf("ftp://host"), std::nullopt);
    EXPECT_EQ(S3BucketOf("host"), std::nullopt);
}

// Path style puts the bucket after the endpoint, while virtual-host style puts it before the host.
// publicBase replaces only the start of the public address, and the object URL is unchanged.
// Characters are encoded once, so "%" becomes "%25" and never "%2525", and "+" becomes "%2B".
TEST(S3AccountTest, UrlsEncodeEachKeySegmentOnce) {
    struct Case {
        bool pathStyle;
        std::string publicBase, key, objectUrl, publicAddress;
    } cases[] = {
        {true, "", "a b/图+1.jpg", "https://oss.example.com:9000/shop-pics/a%20b/%E5%9B%BE%2B1.jpg",
         "https://oss.example.com:9000/shop-pics/a%20b/%E5%9B%BE%2B1.jpg"},
        {false, "", "p/x.jpg", "https://shop-pics.oss.example.com:9000/p/x.jpg",
         "https://shop-pics.oss.example.com:9000/p/x.jpg"},
        {false, "https://cdn.example.com/", "p/100%#?.png", "https://shop-pics.oss.example.com:9000/p/100%25%23%3F.png",
         "https://cdn.example.com/p/100%25%23%3F.png"},
    };
    for (const Case& c : cases) {
        const S3Account account = Bucket(c.pathStyle, c.publicBase);
        EXPECT_EQ(S3ObjectUrl(account, c.key), c.objectUrl) << c.key;
        EXPECT_EQ(S3PublicAddress(account, c.key), c.publicAddress) << c.key;
    }
}

// Slashes are trimmed from both ends of the prefix, and one slash joins it to the name. An empty
// prefix and "/" both give the bare name, for example "/shop" and "x.jpg" give "shop/x.jpg".
TEST(S3AccountTest, KeysTakeThePrefixWithoutItsSlashes) {
    S3Account account;
    for (const auto& [prefix, key] : std::vector<std::pair<std::string, std::string>>{
             {"", "x.jpg"}, {"/", "x.jpg"}, {"shop/2026/", "shop/2026/x.jpg"}, {"/shop", "shop/x.jpg"}}) {
        account.prefix = prefix;
        EXPECT_EQ(S3Key(account, "x.jpg"), key) << prefix;
    }
}

// Empty keys, absolute keys, whole "." or ".." segments and empty segments are refused. "a/..b"
// passes, which shows the check looks at whole segments rather than at substrings.
TEST(S3AccountTest, RefusesKeysThatWouldLandElsewhere) {
    for (const std::string bad : {"", "/abs.jpg", "a/../b.jpg", "../b.jpg", "a/./b.jpg", "a//b.jpg", "a/.."})
        EXPECT_TRUE(S3KeyError(bad).has_value()) << bad;
    for (const std::string good : {"a.jpg", "a/b c/图.jpg", "a/..b/c.jpg", "a+b.jpg"})
        EXPECT_FALSE(S3KeyError(good).has_value()) << good;
}

// Pairs are sorted by name and values are encoded, including "/", "+" and "=". An empty value
// still gets its "=", as in "uploads=".
TEST(S3AccountTest, QueryIsSortedEncodedAndAlwaysHasEquals) {
    EXPECT_EQ(S3Query({{"uploads", ""}}), "uploads=");
    EXPECT_EQ(S3Query({{"uploadId", "a/b+c"}, {"partNumber", "2"}}), "partNumber=2&uploadId=a%2Fb%2Bc");
    EXPECT_EQ(S3Query({{"prefix", "相 册/"}, {"list-type", "2"}, {"continuation-token", "t=="}}),
              "continuation-token=t%3D%3D&list-type=2&prefix=%E7%9B%B8%20%E5%86%8C%2F");
}

// The extension is matched in any case ("a.JPEG"), and a name with no extension falls back to
// application/octet-stream.
TEST(S3AccountTest, ContentTypeFollowsTheOutputFormat) {
    const std::pair<const char*, const char*> cases[] = {
        {"a.jpg", "image/jpeg"},  {"a.JPEG", "image/jpeg"}, {"a.png", "image/png"},
        {"a.gif", "image/gif"},   {"a.bmp", "image/bmp"},   {"a.tiff", "image/tiff"},
        {"a.webp", "image/webp"}, {"a.avif", "image/avif"}, {"a", "application/octet-stream"}};
    for (const auto& [name, type] : cases) EXPECT_EQ(ContentTypeOf(name), type) << name;
}

}  // namespace
}  // namespace zamo
