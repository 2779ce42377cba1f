#include "batch/job_upload.h"

#include <gtest/gtest.h>

#include "batch/job_file.h"
#include "test_pictures.h"

namespace zamo {
namespace {

TEST(JobUpload, SectionsAreReadAsTheUploadSettingsTakeThem) {
    struct Case {
        const char* text;
        std::optional<FtpAccount> account;
        std::map<int, std::string> notes;
    } cases[] = {
        {"[Job]\nwidth=310\n", std::nullopt, {}},
        {"\xEF\xBB\xBF; shop\r\n[Upload]\r\nFtpName = ftp://h.example:2121/ \r\nFtpUser=shop\r\nFtpPSW=s3=cret\r\n"
         "# the web folder\r\nFtpDir=wwwroot/pics/\r\n",
         OwnServerAccount("ftp://h.example:2121/", "shop", "s3=cret", "wwwroot/pics/"), {}},
        {"[Upload]\nFtpName=ftp://h.example\nFtpUser=u\nFtpPSW=p\n[Notes]\n0=第一张\n2=<b>sale</b>\n",
         OwnServerAccount("ftp://h.example", "u", "p", ""), {{0, "第一张"}, {2, "<b>sale</b>"}}},
        {"[Notes]\n1=a\n1=b\n3=\n", std::nullopt, {{1, "b"}, {3, ""}}},
    };
    // Case 2 mixes a byte-order mark, ';' and '#' comments, CRLF ends and trimmed spaces, and
    // s3=cret keeps its '=' since only the first one splits key from value. Case 4 keeps the last
    // of two notes under key 1 and keeps an empty note.
    for (const Case& c : cases) {
        UploadSections sections;
        ASSERT_FALSE(ParseUploadSections(c.text, sections)) << c.text;
        EXPECT_EQ(sections.account, c.account) << c.text;
        EXPECT_EQ(sections.notes, c.notes) << c.text;
    }
}

TEST(JobUpload, AnS3NameReadsTheObjectStorageKeys) {
    UploadSections sections;
    ASSERT_FALSE(ParseUploadSections("[Upload]\nFtpName=s3://shop-pics/\nEndpoint=https://oss.example.com\n"
                                     "Region=cn-east-2\nAccessKey=AK\nSecretKey=S=K\nProfile=shop\nPathStyle=1\n"
                                     "Prefix=/pics/2026/\nPublicBase=https://cdn.example.com\nAcl=public-read\n"
                                     "CacheControl=max-age=600\nMultipartMB=32\n",
                                     sections));
    EXPECT_FALSE(sections.account.has_value());
    S3Account expected;
    expected.bucket = "shop-pics";
    expected.endpoint = "https://oss.example.com";
    expected.region = "cn-east-2";
    expected.accessKey = "AK";
    expected.secretKey = "S=K";
    expected.profile = "shop";
    expected.pathStyle = true;
    // The slashes around the prefix are dropped, so /pics/2026/ becomes pics/2026.
    expected.prefix = "pics/2026";
    expected.publicBase = "https://cdn.example.com";
    expected.acl = "public-read";
    expected.cacheControl = "max-age=600";
    // MultipartMB counts mebibytes: 32 << 20 = 33554432 bytes.
    expected.multipartBytes = std::int64_t(32) << 20;
    EXPECT_EQ(sections.bucket, expected);

    // The same sections object is parsed again, and keys this text omits take their defaults
    // rather than the earlier values.
    ASSERT_FALSE(ParseUploadSections("[Upload]\nFtpName=s3://b\nEndpoint=http://127.0.0.1:9000\n", sections));
    ASSERT_TRUE(sections.bucket.has_value());
    EXPECT_EQ(sections.bucket->region, "us-east-1");
    EXPECT_FALSE(sections.bucket->pathStyle);
    // 16 MiB is the default part size.
    EXPECT_EQ(sections.bucket->multipartBytes, 16 << 20);
}

TEST(JobUpload, BadSectionsAreRefusedNamingTheProblem) {
    const char* cases[][2] = {
        {"[Upload]\nFtpUser=u\nFtpPSW=p\n", kUploadFieldsMissing},
        {"[Upload]\nFtpName=ftp://h\nFtpPSW=p\n", kUploadFieldsMissing},
        {"[Upload]\nFtpName=ftp://h\nFtpUser=u\nFtpPSW=\nFtpDir=pics\n", kUploadFieldsMissing},
        {"[Upload]\n", kUploadFieldsMissing},
        {"[Upload]\nFtpName=ftp://h\nFtpUser=u\nFtpPSW=p\nFtpPort=21\n", "FtpPort"},
        {"[Upload]\nFtpName=ftp://h\nFtpUser=u\nFtpPSW=p\nFtpDir\n", "第5行"},
        {"[Upload]\nFtpName=s3://b\n", "Endpoint"},
        {"[Upload]\nFtpName=s3://b\nEndpoint=ftp://h\n", "Endpoint"},
        {"[Upload]\nFtpName=s3://b\nEndpoint=https://h\nPrefix=a/../b\n", "Prefix"},
        {"[Upload]\nFtpName=s3://b\nEndpoint=https://h\nAccessKey=AK\n", "SecretKey"},
        {"[Upload]\nFtpName=s3://b\nEndpoint=https://h\nFtpPSW=p\n", "FtpPSW"},
        {"[Upload]\nFtpName=s3://b\nEndpoint=https://h\nMultipartMB=1\n", "MultipartMB"},
        {"[Upload]\nFtpName=s3://\nEndpoint=https://h\n", "s3://"},
        {"[Upload]\nFtpName=ftp://h\nFtpUser=u\nFtpPSW=p\nEndpoint=https://h\n", "Endpoint"},
        {"[Notes]\nfirst=a\n", "first"},
        {"[Notes]\n-1=a\n", "-1"},
        {"[Notes]\n1.5=a\n", "1.5"},
        {"[Notes]\n=a\n", "未知的键"},
        {"[Notes]\n99999999999=a\n", "99999999999"},
    };
    for (const auto& [text, expected] : cases) {
        UploadSections sections;
        // Notes are pre-filled so that the check after the error proves a refused text applies
        // nothing.
        sections.notes = {{0, "kept"}};
        const auto error = ParseUploadSections(text, sections);
        // Note keys must be whole numbers from 0 that fit an int, so a word, -1, 1.5, an empty key
        // and 99999999999 are all refused.
        ASSERT_TRUE(error) << text;
        EXPECT_NE(error->find(expected), std::string::npos) << *error;
        EXPECT_EQ(sections.notes, (std::map<int, std::string>{{0, "kept"}})) << "nothing applied from a refused file";
    }
}

TEST(JobUpload, JobAndUploadSectionsShareOneFile) {
    test::ScratchDir dir;
    test::WriteText(dir / "job.ini",
                    "[Upload]\nFtpName=ftp://h\nFtpUser=u\nFtpPSW=p\n[Job]\nwidth=500\n[Notes]\n0=x\n");
    JobSettings job;
    // LoadJobFile takes width from [Job] and passes over the [Upload] and [Notes] sections around
    // it.
    ASSERT_FALSE(LoadJobFile(dir / "job.ini", job));
    EXPECT_FLOAT_EQ(job.width, 500);
    UploadSections sections;
    // LoadUploadSections reads the same file and skips [Job].
    ASSERT_FALSE(LoadUploadSections(dir / "job.ini", sections));
    EXPECT_EQ(sections.account, OwnServerAccount("ftp://h", "u", "p", ""));
    EXPECT_EQ(sections.notes, (std::map<int, std::string>{{0, "x"}}));
    EXPECT_TRUE(LoadUploadSections(dir / "missing.ini", sections));
}

}  // namespace
}  // namespace zamo
