// libcurl signs each request with the current time. The server logs every
// request as it arrived (method, URL, headers, body); botocore then signs the
// same request for the time libcurl wrote into its X-Amz-Date header, and
// both Authorization headers must be equal.

#include <cstdio>
#include <memory>

#include "loopback_s3.h"
#include "net/s3_request.h"
#include "net/s3_transfer.h"

namespace zamo::test {
namespace {

// One Authorization header per line of the log, as botocore computes it.
std::vector<std::string> ReferenceAuthorizations(const std::string& log, const S3Account& account) {
    const std::string command = std::string(kSystemPython) + " " + ZAMO_S3_REFERENCE_SCRIPT + " '" + log + "' " +
                                account.accessKey + " " + account.secretKey + " " + account.region + " " +
                                account.sessionToken;
    std::unique_ptr<FILE, decltype(&pclose)> out(popen(command.c_str(), "r"), &pclose);
    std::vector<std::string> lines;
    if (!out) return lines;
    std::string line;
    for (int c; (c = std::fgetc(out.get())) != EOF;) {
        if (c != '\n') {
            line += char(c);
            continue;
        }
        lines.push_back(line);
        line.clear();
    }
    return lines;
}

// The value of `"name":"…"` in a JSON line (no escapes in the values read here).
std::string JsonField(const std::string& line, const std::string& name) {
    const std::string head = "\"" + name + "\":\"";
    const std::size_t start = line.find(head);
    if (start == std::string::npos) return {};
    return line.substr(start + head.size(), line.find('"', start + head.size()) - start - head.size());
}

class S3SignatureTest : public LoopbackS3Test {};

TEST_F(S3SignatureTest, EveryRequestIsSignedAsBotocoreSignsIt) {
    S3Account account = Account("店铺 2026/新品+");
    account.sessionToken = "session/token+==";
    account.cacheControl = "max-age=86400";
    account.acl = "public-read";
    WriteText(local_.path() / "small.jpg", KnownBytes(3000));
    WriteText(local_.path() / "large.png", KnownBytes(150000));
    // Small PUT with spaces, Chinese and "+" in the key; a multipart upload.
    ASSERT_EQ(S3Upload(account, local_.path() / "small.jpg", "图 片+1.jpg").status, UploadStatus::Uploaded);
    ASSERT_EQ(S3Upload(account, local_.path() / "large.png", "large.png").status, UploadStatus::Uploaded);
    // Enough keys for a listing in two pages.
    {
        S3Connection connection(account, {});
        for (int i = 0; i < 1001; ++i)
            ASSERT_TRUE(connection.Send({"PUT", S3ObjectUrl(account, "many/" + std::to_string(i)), "x", {}}).Ok());
    }
    const auto many = S3List(account, "many/", "");
    ASSERT_TRUE(many.has_value());
    EXPECT_EQ(many->objects.size(), 1001u);
    const auto shop = S3List(account, "店铺 2026/", "/");
    ASSERT_TRUE(shop.has_value());
    EXPECT_TRUE(S3Delete(account, "many/7"));

    const std::vector<std::string> requests = LoggedRequests();
    const std::vector<std::string> reference =
        ReferenceAuthorizations((log_.path() / "requests.jsonl").string(), account);
    ASSERT_EQ(reference.size(), requests.size()) << "botocore did not sign every request";
    int uploads = 0, parts = 0, completions = 0, continuations = 0, deletions = 0;
    for (std::size_t i = 0; i < requests.size(); ++i) {
        const std::string url = JsonField(requests[i], "url");
        EXPECT_EQ(JsonField(requests[i], "authorization"), reference[i])
            << JsonField(requests[i], "method") << " " << url;
        uploads += url.find("?uploads=") != std::string::npos;
        parts += url.find("partNumber=") != std::string::npos;
        completions += JsonField(requests[i], "method") == "POST" && url.find("?uploadId=") != std::string::npos;
        continuations += url.find("continuation-token=") != std::string::npos;
        deletions += JsonField(requests[i], "method") == "DELETE";
    }
    EXPECT_EQ(uploads, 1);
    EXPECT_EQ(parts, 4);
    EXPECT_EQ(completions, 1);
    EXPECT_EQ(continuations, 1);
    EXPECT_EQ(deletions, 1);
}

}  // namespace
}  // namespace zamo::test
