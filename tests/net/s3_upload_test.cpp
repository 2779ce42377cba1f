/*
 * Runs uploads, listings and deletes against the loopback S3 server and checks the result both
 * through the API and in the server's own state. That state is the bytes fetched back from the
 * public address, the files left in the bucket folder and the count of requests in the log. The
 * fixtures derived from LoopbackS3Test pass server options that answer busy twice or drop a
 * multipart part, so the retry and abort paths are run for real.
 */
#include <filesystem>

#include "loopback_s3.h"
#include "net/s3_request.h"
#include "net/s3_transfer.h"

namespace zamo::test {
namespace {

// Every file the server keeps for multipart uploads not yet completed or aborted.
std::vector<std::string> UnfinishedUploadFiles(const std::string& root) {
    std::vector<std::string> files;
    // Any regular file whose path contains "uploads" anywhere counts, so an object key holding
    // that word would count too. The keys these tests write do not hold it.
    for (const auto& entry : std::filesystem::recursive_directory_iterator(root))
        if (entry.is_regular_file() && entry.path().string().find("uploads") != std::string::npos)
            files.push_back(entry.path().string());
    return files;
}

class S3UploadTest : public LoopbackS3Test {};

TEST_F(S3UploadTest, ArrivesWithItsBytesContentTypeAndPublicAddress) {
    struct Case {
        std::string name;
        std::size_t size;  // above Account().multipartBytes: in parts
        std::string contentType;
    } cases[] = {{"small.jpg", 5000, "image/jpeg"}, {"large 图+.png", 130001, "image/png"}};
    for (const Case& c : cases) {
        const std::string bytes = KnownBytes(c.size);
        WriteText(local_.path() / "local", bytes);
        S3Account account = Account("shop/新品");
        // Pointing publicBase at this same server's bucket path lets HttpGet fetch the upload back
        // from the address that S3Upload reports.
        account.publicBase = server_.endpoint() + "/" + account.bucket + "/";
        const UploadResult result = S3Upload(account, local_.path() / "local", c.name, TestOptions());
        ASSERT_EQ(result.status, UploadStatus::Uploaded) << result.detail;
        // rfind at position 0 is a starts-with test: the key must begin with the prefix followed
        // by a slash.
        EXPECT_EQ(result.remoteName.rfind("shop/新品/", 0), 0u) << result.remoteName;
        EXPECT_EQ(result.webAddress, S3PublicAddress(account, result.remoteName));
        const HttpAnswer fetched = HttpGet(result.webAddress);
        EXPECT_EQ(fetched.status, 200) << result.webAddress;
        EXPECT_EQ(fetched.contentType, c.contentType);
        // EXPECT_TRUE on == prints only the size on failure, instead of both byte strings of up to
        // 130001 bytes.
        EXPECT_TRUE(fetched.body == bytes) << c.name << ": " << fetched.body.size() << " bytes arrived";
    }
    // Checked after both uploads, so the multipart upload must have been completed and left no
    // part files behind.
    EXPECT_TRUE(UnfinishedUploadFiles(server_.bucketFolder()).empty());
}

// A bad signature must end as NoConnection with loginRefused set. The detail must carry the
// server's SignatureDoesNotMatch code, while neither the detail nor UploadErrorText may contain
// the secret. One logged request shows it was not retried.
TEST_F(S3UploadTest, WrongSecretIsOneRefusalThatNamesNoSecret) {
    WriteText(local_.path() / "a.jpg", KnownBytes(1000));
    S3Account account = Account();
    account.secretKey = "wrong-secret-5d1e";
    const UploadResult result = S3Upload(account, local_.path() / "a.jpg", "a.jpg", TestOptions());
    EXPECT_EQ(result.status, UploadStatus::NoConnection);
    EXPECT_TRUE(result.loginRefused);
    EXPECT_NE(result.detail.find("SignatureDoesNotMatch"), std::string::npos) << result.detail;
    EXPECT_EQ(result.detail.find(account.secretKey), std::string::npos);
    EXPECT_EQ(UploadErrorText(result).find(account.secretKey), std::string::npos);
    EXPECT_EQ(LoggedRequests().size(), 1u) << "a refusal is not retried";
}

TEST_F(S3UploadTest, KeyWithDotDotIsRefusedBeforeAnyRequest) {
    WriteText(local_.path() / "a.jpg", "x");
    // The ".." comes in through the prefix, so the key check must run on the joined key. The empty
    // log shows that it runs before anything is sent.
    const UploadResult result = S3Upload(Account("shop/../other"), local_.path() / "a.jpg", "a.jpg", TestOptions());
    EXPECT_EQ(result.status, UploadStatus::TransferFailed);
    EXPECT_TRUE(LoggedRequests().empty());
}

// 1003 keys under "p/" are more than one page of 1000, so the listing must follow a continuation.
// "q/y.jpg" lies outside the prefix and must not appear.
TEST_F(S3UploadTest, ListsPastOneThousandKeysAndDeletes) {
    const S3Account account = Account();
    {
        S3Connection connection(account, TestOptions());
        for (int i = 0; i < 1003; ++i)
            ASSERT_TRUE(connection.Send({"PUT", S3ObjectUrl(account, "p/" + std::to_string(i)), "ab", {}}).Ok());
        ASSERT_TRUE(connection.Send({"PUT", S3ObjectUrl(account, "p/sub/x.jpg"), "abc", {}}).Ok());
        ASSERT_TRUE(connection.Send({"PUT", S3ObjectUrl(account, "q/y.jpg"), "abc", {}}).Ok());
    }
    // why starts as Network so the test sees S3List actually write None on success.
    FtpFailure why = FtpFailure::Network;
    const auto flat = S3List(account, "p/", "/", TestOptions(), &why);
    ASSERT_TRUE(flat.has_value());
    EXPECT_EQ(why, FtpFailure::None);
    EXPECT_EQ(flat->objects.size(), 1003u);
    // With "/" as delimiter, "p/sub/x.jpg" is reported only as the folder "p/sub/" and not among
    // the 1003 objects.
    EXPECT_EQ(flat->folders, std::vector<std::string>{"p/sub/"});
    EXPECT_EQ(flat->objects.front().bytes, 2);

    EXPECT_TRUE(S3Delete(account, "p/5", TestOptions()));
    // No delimiter this time, so the listing goes into "p/sub/" and counts its object.
    const auto after = S3List(account, "p/", "", TestOptions());
    ASSERT_TRUE(after.has_value());
    EXPECT_EQ(after->objects.size(), 1003u);  // 1002 left of "p/N", and "p/sub/x.jpg"
    for (const S3Object& object : after->objects) EXPECT_NE(object.key, "p/5");
}

TEST_F(S3UploadTest, ListingWithWrongSecretIsARefusedLogin) {
    S3Account account = Account();
    account.secretKey = "not-it";
    // why starts as None, so only S3List can put LoginRefused there.
    FtpFailure why = FtpFailure::None;
    EXPECT_FALSE(S3List(account, "", "/", TestOptions(), &why).has_value());
    EXPECT_EQ(why, FtpFailure::LoginRefused);
}

class BusyS3UploadTest : public LoopbackS3Test {
protected:
    // The log must show three requests for one single-PUT file, which means each of the two busy
    // answers was followed by a retry.
    BusyS3UploadTest() : LoopbackS3Test({.busy = 2}) {}
};

TEST_F(BusyS3UploadTest, SlowDownAnswersAreRetried) {
    WriteText(local_.path() / "a.jpg", KnownBytes(1000));
    const UploadResult result = S3Upload(Account(), local_.path() / "a.jpg", "a.jpg", TestOptions());
    EXPECT_EQ(result.status, UploadStatus::Uploaded) << result.detail;
    EXPECT_EQ(LoggedRequests().size(), 3u);
}

class DroppingS3UploadTest : public LoopbackS3Test {
protected:
    // 130000 bytes make four parts, and the server drops the second. The upload must fail as a
    // connection fault, report the partial file as removed, leave no part files and list no
    // object, which shows the multipart upload was aborted rather than left open.
    DroppingS3UploadTest() : LoopbackS3Test({.dropPart = 2}) {}
};

TEST_F(DroppingS3UploadTest, ADroppedPartAbortsTheMultipartUpload) {
    WriteText(local_.path() / "big.jpg", KnownBytes(130000));
    const UploadResult result = S3Upload(Account(), local_.path() / "big.jpg", "big.jpg", TestOptions());
    EXPECT_NE(result.status, UploadStatus::Uploaded);
    EXPECT_TRUE(result.connectionFailed) << result.detail;
    EXPECT_EQ(result.partial, PartialFile::Removed);
    EXPECT_TRUE(UnfinishedUploadFiles(server_.bucketFolder()).empty());
    const auto listed = S3List(Account(), "", "", TestOptions());
    ASSERT_TRUE(listed.has_value());
    EXPECT_TRUE(listed->objects.empty());
}

}  // namespace
}  // namespace zamo::test
