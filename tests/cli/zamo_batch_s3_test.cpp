// zamo-batch --upload to an S3-compatible bucket on loopback.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "batch/upload_page.h"
#include "run_program.h"
#include "s3_server.h"
#include "test_pictures.h"

namespace zamo {
namespace {
namespace fs = std::filesystem;
using test::Q;
using test::Ran;
using test::PageAddresses;

// Each test writes a job file and runs the program as a child process against an S3 server on
// loopback. It then reads what the server logged, what it serves back, and what the run left in
// the output folder.
class ZamoBatchS3Test : public ::testing::Test {
protected:
    // Three inputs of three formats and three shapes; the upload test expects all of them back as
    // JPEG outputs named a.JPG, b.JPG and c.JPG.
    ZamoBatchS3Test() {
        fs::create_directory(dir_.path() / "in");
        test::Solid(80, 120, test::kGreen).write_to_file((dir_ / "in/a.jpg").c_str());
        test::Solid(90, 90, test::kBlue).write_to_file((dir_ / "in/b.gif").c_str());
        test::Solid(120, 80, test::kRed).write_to_file((dir_ / "in/c.png").c_str());
    }
    // The [Upload] section of the bucket; `keys` are further lines.
    std::string Job(const std::string& keys) const {
        // [Upload] is the last section, so lines in `keys` land in it. A case that appends to the
        // returned text also lands there, after the Prefix line given here.
        return "[Job]\nsaveErrorLog=1\n[Upload]\nFtpName=s3://" + server_.options().bucket +
               "\nEndpoint=" + server_.endpoint() + "\nPathStyle=1\nRegion=cn-test-1\nPrefix=店铺/新品\n" + keys;
    }
    // Each call overwrites job.ini. `environment` is placed after the unset list so a case can put
    // credentials back. 2>&1 puts error messages into ran.output as well.
    Ran Run(const std::string& job, const std::string& environment = "") const {
        test::WriteText(dir_ / "job.ini", job);
        // No credentials of the machine's user may take part.
        return test::RunCommand(
            "env -u AWS_ACCESS_KEY_ID -u AWS_SECRET_ACCESS_KEY -u AWS_PROFILE HOME=" + Q(dir_ / "home") + " " +
            environment + " " + ZAMO_BATCH_PATH + " --upload --quiet " + "--jobs 2 --job " + Q(dir_ / "job.ini") +
            " --out " + Q(dir_ / "out") + " " + Q(dir_ / "in") + " 2>&1");
    }
    std::string Secret() const { return server_.options().secretKey; }
    std::string Credentials() const {
        return "AccessKey=" + server_.options().accessKey + "\nSecretKey=" + Secret() + "\n";
    }
    // Counts the lines of the server's request log, taken here as one line per request. A log that
    // was never written gives 0, because getline fails on a stream that did not open.
    int Requests() const {
        std::ifstream in(log_ / "requests.jsonl");
        int lines = 0;
        for (std::string line; std::getline(in, line);) ++lines;
        return lines;
    }
    // Nothing the run wrote or printed holds the secret.
    void ExpectNoSecret(const Ran& ran) const {
        // Only the printed output and the .htm and .txt files of the output folder are searched,
        // which means the page and the error log; the pictures are not.
        EXPECT_EQ(ran.output.find(Secret()), std::string::npos) << ran.output;
        for (const std::string& file : test::FilesIn(dir_ / "out"))
            if (file.find(".htm") != std::string::npos || file.find(".txt") != std::string::npos)
                EXPECT_EQ(test::ReadText(dir_ / ("out/" + file)).find(Secret()), std::string::npos) << file;
    }

    // log_ is declared before server_, so it is built first, and its path exists when server_ is
    // constructed with it below.
    test::ScratchDir dir_, log_;
    test::S3Server server_{{.requestLog = (log_.path() / "requests.jsonl").string()}};
};

TEST_F(ZamoBatchS3Test, UploadsEveryOutputAndThePageHoldsPublicAddresses) {
    // Both cases use this public base. The first gives it with a trailing slash and the second
    // without, and both must yield the same addresses.
    const std::string cdn = server_.endpoint() + "/" + server_.options().bucket;
    struct Case {
        std::string keys, environment;
    } cases[] = {
        {Credentials() + "PublicBase=" + cdn + "/\nCacheControl=max-age=600\nAcl=public-read\n", ""},
        {"PublicBase=" + cdn + "\n",
         "AWS_ACCESS_KEY_ID=" + server_.options().accessKey + " AWS_SECRET_ACCESS_KEY=" + Secret()},
    };
    for (const Case& c : cases) {
        // Removing the previous case's output means the page read below is the one this run wrote.
        fs::remove_all(dir_ / "out");
        const Ran ran = Run(Job(c.keys), c.environment);
        ASSERT_EQ(ran.exitCode, 0) << ran.output;
        const std::vector<std::string> addresses = PageAddresses(test::ReadText(dir_ / "out/PicURL.htm"));
        ASSERT_EQ(addresses.size(), 3u);
        const char* outputs[] = {"a.JPG", "b.JPG", "c.JPG"};
        for (int i = 0; i < 3; ++i) {
            // The bucket base followed by the Prefix from Job in percent-encoded form. rfind at
            // position 0 below succeeds only when the address starts with it.
            const std::string head = cdn + "/%E5%BA%97%E9%93%BA/%E6%96%B0%E5%93%81/";
            EXPECT_EQ(addresses[i].rfind(head, 0), 0u) << addresses[i];
            // Fetching each address back checks that the object is served with a JPEG type and the
            // same bytes as the local output at the same position.
            const test::HttpAnswer fetched = test::HttpGet(addresses[i]);
            EXPECT_EQ(fetched.status, 200) << addresses[i];
            EXPECT_EQ(fetched.contentType, "image/jpeg");
            EXPECT_TRUE(fetched.body == test::ReadText(dir_ / (std::string("out/") + outputs[i]))) << addresses[i];
        }
        ExpectNoSecret(ran);
    }
}

TEST_F(ZamoBatchS3Test, AWrongSecretIsTriedOnceAndTheOtherUploadsAreNotAttempted) {
    // Prefixing "wrong-" keeps the access key valid but changes the secret. It also gives a marker
    // that the last check looks for in the log.
    const std::string wrong = "AccessKey=" + server_.options().accessKey + "\nSecretKey=wrong-" + Secret() + "\n";
    const Ran ran = Run(Job(wrong));
    EXPECT_EQ(ran.exitCode, 1) << ran.output;
    const std::string log = test::ReadText(dir_ / "out/ErrorLog.txt");
    // Whichever picture reached the bucket first has the refusal; the others were not tried.
    int refused = 0, notTried = 0;
    for (const char* name : {"in/a.jpg", "in/b.gif", "in/c.png"}) {
        refused += log.find(dir_ / name + "在传输文件时发生错误:(错误代码:2)。") != std::string::npos;
        notTried += log.find(dir_ / name + "未尝试上传") != std::string::npos;
    }
    EXPECT_EQ(refused, 1) << log;
    EXPECT_EQ(notTried, 2) << log;
    // Even with two jobs at once, only one request reached the server, so the refusal stopped the
    // other uploads before they were sent.
    EXPECT_EQ(Requests(), 1);
    EXPECT_TRUE(PageAddresses(test::ReadText(dir_ / "out/PicURL.htm")).empty());
    ExpectNoSecret(ran);
    EXPECT_EQ(log.find("wrong-"), std::string::npos);
}

TEST_F(ZamoBatchS3Test, MissingCredentialsAndBadKeysStopBeforeAnyPicture) {
    // The four cases are: no keys at all (the environment ones are unset and HOME is a scratch
    // folder), an FtpUser key, a PathStyle value other than 1, and a second Prefix that climbs out
    // with "..".
    const std::pair<std::string, std::string> cases[] = {
        {Job(""), "没有找到对象存储的访问密钥"},
        {Job(Credentials() + "FtpUser=shop\n"), "FtpUser"},
        {Job(Credentials() + "PathStyle=yes\n"), "PathStyle"},
        {Job(Credentials()) + "Prefix=a/../b\n", "Prefix"},
    };
    for (const auto& [job, message] : cases) {
        const Ran ran = Run(job);
        EXPECT_EQ(ran.exitCode, 2) << ran.output;
        EXPECT_NE(ran.output.find(message), std::string::npos) << ran.output;
        EXPECT_FALSE(fs::exists(dir_ / "out"));
    }
    // Over all four runs, the server got no request.
    EXPECT_EQ(Requests(), 0);
}

}  // namespace
}  // namespace zamo
