// zamo-batch --upload against a real FTP server on loopback.

#include <filesystem>

#include <gtest/gtest.h>

#include "ftp_server.h"
#include "run_program.h"
#include "test_pictures.h"
#include "batch/upload_page.h"

namespace zamo {
namespace {
namespace fs = std::filesystem;
using test::Q;
using test::Ran;
using test::RunBatch;
using test::PageAddresses;

class ZamoBatchUploadTest : public ::testing::Test {
protected:
    ZamoBatchUploadTest() {
        // The tests expect uploads to land in these folders: wwwroot/pics for an [Upload] section
        // and wwwroot/User/shop1 for the hosted space, so both must exist before any run.
        fs::create_directories(ftp_.path() / "wwwroot/pics");
        fs::create_directories(ftp_.path() / "wwwroot/User/shop1");
        fs::create_directory(dir_.path() / "in");
        // The three inputs have three formats and three sizes, and each is expected to come out as
        // a .JPG named after its source.
        test::Solid(80, 120, test::kGreen).write_to_file((dir_ / "in/a.jpg").c_str());
        test::Solid(90, 90, test::kBlue).write_to_file((dir_ / "in/b.gif").c_str());
        test::Solid(120, 80, test::kRed).write_to_file((dir_ / "in/c.png").c_str());
    }
    // FtpName ends with "/" after the server address and FtpDir is wwwroot/pics/, yet the tests
    // expect page addresses under plain /pics/, with no doubled slash.
    std::string UploadSection(const std::string& password) const {
        return "[Job]\n[Upload]\nFtpName=" + server_.address() + "/\nFtpUser=shop\nFtpPSW=" + password +
               "\nFtpDir=wwwroot/pics/\n";
    }
    // The page name comes from kUploadPageFileName; the failure tests spell it PicURL.htm.
    std::string Page() const { return test::ReadText(dir_ / (std::string("out/") + kUploadPageFileName)); }
    // Every page address names a file on the server, in `folder`, equal to the
    // output of the same list position.
    void ExpectArrived(const std::vector<std::string>& addresses, const std::string& webFolder,
                       const std::string& serverFolder) const {
        // The outputs are listed in the sorted order of the inputs, so address i must match output
        // i, and that checks the page's order too.
        const char* outputs[] = {"a.JPG", "b.JPG", "c.JPG"};
        ASSERT_EQ(addresses.size(), 3u);
        for (int i = 0; i < 3; ++i) {
            const std::string prefix = "http://" + server_.host() + "/" + webFolder + "/";
            ASSERT_EQ(addresses[i].rfind(prefix, 0), 0u) << addresses[i];
            const std::string name = addresses[i].substr(prefix.size());
            // An uploaded name may carry a prefix up to its first underscore, so "x_a.JPG" is
            // compared as "a.JPG". With no underscore, find gives npos, npos + 1 wraps to 0, and
            // the whole name is compared.
            EXPECT_EQ(name.substr(name.find('_') + 1), outputs[i]);
            // A byte-equal server copy and local output show the file went up unchanged.
            EXPECT_EQ(test::ReadText(ftp_ / (serverFolder + "/" + name)),
                      test::ReadText(dir_ / ("out/" + std::string(outputs[i]))));
        }
        // Exactly three files on the server means no upload was made twice.
        EXPECT_EQ(test::FilesIn(ftp_ / serverFolder).size(), 3u);
    }

    test::ScratchDir ftp_, dir_;
    // The tests log in as "shop"; the wrong-password test relies on the server refusing that
    // login.
    test::FtpServer server_{{ftp_.path().string(), {{"shop", "secret"}, {"orlyzqzfh", "q61829"}}, false,
                             test::FtpStall::None}};
};

TEST_F(ZamoBatchUploadTest, UploadsToTheJobsServerAndWritesThePage) {
    // Notes are keyed by list position. Positions 0 and 2 have text, so the expected page has an
    // empty note for position 1.
    test::WriteText(dir_ / "job.ini", UploadSection("secret") + "[Notes]\n0=绿色\n2=<b>红色</b>\n");
    const Ran ran = RunBatch("--upload --jobs 2 --job " + Q(dir_ / "job.ini") + " --out " + Q(dir_ / "out") + " " +
                             Q(dir_ / "in"));
    ASSERT_EQ(ran.exitCode, 0) << ran.output;
    EXPECT_NE(ran.output.find("3张已上传"), std::string::npos) << ran.output;
    const std::string page = Page();
    const std::vector<std::string> addresses = PageAddresses(page);
    ExpectArrived(addresses, "pics", "wwwroot/pics");
    ASSERT_EQ(addresses.size(), 3u);
    // The whole page must equal UploadPageText's rendering of the same addresses and notes, byte
    // for byte.
    EXPECT_EQ(page, UploadPageText({{addresses[0], {}, 0}, {addresses[1], {}, 1}, {addresses[2], {}, 2}},
                                   {"绿色", "", "<b>红色</b>"}, {}));
}

TEST_F(ZamoBatchUploadTest, WithoutAnUploadSectionTheHostedSpaceOfTheProgramFolderIsUsed) {
    const fs::path program = dir_.path() / "program";
    fs::create_directories(program / "sys");
    // The program is run from its own folder because, without an [Upload] section, it takes the
    // hosted-space settings from sys/hosted.ini beside the executable.
    fs::copy_file(ZAMO_BATCH_PATH, program / "zamo-batch");
    test::WriteText(program / "sys/hosted.ini", "[Hosted]\nhost=" + server_.host() + "\nhostedWebAddress=http://" +
                                                    server_.host() + "/\nspaceUserName=shop1\n");
    const Ran ran = test::RunProgram(Q(program / "zamo-batch"),
                                     "--upload --quiet --out " + Q(dir_ / "out") + " " + Q(dir_ / "in"));
    ASSERT_EQ(ran.exitCode, 0) << ran.output;
    ExpectArrived(PageAddresses(Page()), "User/shop1", "wwwroot/User/shop1");
}

TEST_F(ZamoBatchUploadTest, RefusedLoginIsTriedOnceAndTheOtherUploadsAreNotAttempted) {
    // saveErrorLog=1 is what makes the run write out/ErrorLog.txt.
    test::WriteText(dir_ / "job.ini", "[Job]\nsaveErrorLog=1\n" + UploadSection("wrong"));
    const Ran ran = RunBatch("--upload --quiet --jobs 1 --job " + Q(dir_ / "job.ini") + " --out " + Q(dir_ / "out") +
                             " " + Q(dir_ / "in"));
    // Exit code 1 marks a run that went through its pictures with errors. Exit code 2 marks a job
    // refused before any picture, as in BadUploadSectionsAreRefusedBeforeAnyPicture.
    ASSERT_EQ(ran.exitCode, 1) << ran.output;
    // Only the first picture carries the transfer error. The other two are logged as not
    // attempted, so a refused login is tried once and not once per picture. Each line ends in
    // CRLF, and the log ends with one more CRLF.
    std::string expectedLog = "在本次操作过程中产生下列错误,敬请检查相关图片:\r\n" + dir_ / "in/a.jpg" +
                              "在传输文件时发生错误:(错误代码:2)。服务器拒绝了登录,请检查用户名和密码。\r\n";
    for (const char* name : {"in/b.gif", "in/c.png"})
        expectedLog += dir_ / name + "未尝试上传:服务器拒绝了登录(用户名或密码错误)。\r\n";
    EXPECT_EQ(test::ReadText(dir_ / "out/ErrorLog.txt"), expectedLog + "\r\n");
    // The pictures are still made locally and an empty page is written, even though nothing went
    // up.
    EXPECT_EQ(test::FilesIn(dir_ / "out"),
              (std::vector<std::string>{"ErrorLog.txt", "PicURL.htm", "a.JPG", "b.JPG", "c.JPG"}));
    EXPECT_EQ(Page(), UploadPageText({}, {}, {}));
    EXPECT_TRUE(test::FilesIn(ftp_ / "wwwroot/pics").empty());
}

TEST_F(ZamoBatchUploadTest, ALoginInTheServerAddressAppearsNowhere) {
    // FtpName carries a user and password inside the address itself, and neither the page nor the
    // console output may repeat them.
    test::WriteText(dir_ / "job.ini", "[Job]\nsaveErrorLog=1\n[Upload]\nFtpName=ftp://shop:secret@" + server_.host() +
                                          "\nFtpUser=shop\nFtpPSW=secret\nFtpDir=wwwroot/pics\n");
    const Ran ran = RunBatch("--upload --job " + Q(dir_ / "job.ini") + " --out " + Q(dir_ / "out") + " " +
                             Q(dir_ / "in"));
    ASSERT_EQ(ran.exitCode, 0) << ran.output;
    ExpectArrived(PageAddresses(Page()), "pics", "wwwroot/pics");
    EXPECT_EQ(Page().find("secret"), std::string::npos);
    EXPECT_EQ(ran.output.find("secret"), std::string::npos) << ran.output;
}

TEST_F(ZamoBatchUploadTest, APageThatCannotBeWrittenFailsTheRun) {
    test::WriteText(dir_ / "job.ini", UploadSection("secret"));
    // A folder at the page's path makes writing the page fail.
    fs::create_directories(dir_.path() / "out" / kUploadPageFileName);  // a folder in the page's way
    const Ran ran = RunBatch("--upload --quiet --job " + Q(dir_ / "job.ini") + " --out " + Q(dir_ / "out") + " " +
                             Q(dir_ / "in"));
    // The failed page alone gives exit 1, even though every upload succeeded.
    EXPECT_EQ(ran.exitCode, 1) << ran.output;
    EXPECT_NE(ran.output.find("无法写入 " + dir_ / "out/PicURL.htm"), std::string::npos) << ran.output;
    EXPECT_EQ(test::FilesIn(ftp_ / "wwwroot/pics").size(), 3u);  // the pictures themselves went up
}

TEST_F(ZamoBatchUploadTest, BadUploadSectionsAreRefusedBeforeAnyPicture) {
    // In the first case FtpPSW is missing. In the second a note key is not a number, and the
    // message must name that key. In the third FtpDir contains "..".
    const std::pair<std::string, std::string> cases[] = {
        {"[Job]\n[Upload]\nFtpName=" + server_.address() + "\nFtpUser=shop\nFtpDir=wwwroot/pics/\n",
         "前3个参数设置都不能为空,请检查！"},
        {UploadSection("secret") + "[Notes]\nfirst=绿色\n", "first"},
        {"[Job]\n[Upload]\nFtpName=" + server_.address() + "\nFtpUser=shop\nFtpPSW=secret\nFtpDir=wwwroot/../pics\n",
         "FTP目录中不能有“..”"},
    };
    for (const auto& [job, message] : cases) {
        test::WriteText(dir_ / "job.ini", job);
        const Ran ran = RunBatch("--upload --job " + Q(dir_ / "job.ini") + " --out " + Q(dir_ / "out") + " " +
                                 Q(dir_ / "in"));
        EXPECT_EQ(ran.exitCode, 2) << ran.output;
        EXPECT_NE(ran.output.find(message), std::string::npos) << ran.output;
        // A refused job never creates the out folder.
        EXPECT_FALSE(fs::exists(dir_ / "out"));
    }
}

}  // namespace
}  // namespace zamo
