// A run that uploads each saved picture to a real FTP server on loopback.

#include <filesystem>

#include <gtest/gtest.h>

#include "batch/batch_run.h"
#include "batch/output_folders.h"
#include "ftp_server.h"
#include "test_pictures.h"

namespace zamo {
namespace {
namespace fs = std::filesystem;

std::string NameIn(const std::string& address) { return address.substr(address.rfind('/') + 1); }

// The web address of each picture of a job without targets; "" = not uploaded.
std::vector<std::string> AddressesOf(const BatchRun& run) {
    // Takes outputs.at(0) of every outcome, including a picture that failed to render, so every
    // outcome must carry at least one output. An empty one makes at() throw std::out_of_range.
    std::vector<std::string> addresses;
    for (const PictureOutcome& o : run.outcomes()) addresses.push_back(o.outputs.at(0).webAddress);
    return addresses;
}

// ftp_ is the FTP server's root, src_ holds the source pictures and out_ receives the saved files.
// The list keeps the unreadable picture at index 1, so the tests expect positions 0 and 2 to
// succeed.
class BatchUploadTest : public ::testing::Test {
protected:
    BatchUploadTest() {
        // The account below uploads into "wwwroot/pics/" under the server root, so that folder
        // must exist before any run.
        fs::create_directories(ftp_.path() / "wwwroot/pics");
        fs::create_directory(out_.path() / "out");
        // The broken entry in the middle fails to render.
        test::Solid(64, 48, test::kRed).write_to_file((src_ / "a.png").c_str());
        // Bytes that are not an image under a .jpg name, so the draw step fails for this entry.
        test::WriteText(src_ / "broken.jpg", "not a picture");
        test::Solid(48, 64, test::kBlue).write_to_file((src_ / "c.gif").c_str());
        list_ = {src_ / "a.png", src_ / "broken.jpg", src_ / "c.gif"};
    }
    // A job with only its output folder set and no targets, so each picture has a single output.
    JobSettings Job() const {
        JobSettings job;
        job.outputFolder = out_ / "out";
        return job;
    }
    UploadTarget Target(const std::string& server) const {
        // The user and password must match the user list given to each test::FtpServer. A test can
        // then break the login by changing only the password.
        return {OwnServerAccount(server, "shop", "secret", "wwwroot/pics/"), FtpOptions{5, 10, {}}};
    }

    test::ScratchDir ftp_, src_, out_;
    std::vector<std::string> list_;
};

TEST_F(BatchUploadTest, EverySavedPictureArrivesWholeUnderItsAddress) {
    test::FtpServer server({ftp_.path().string(), {{"shop", "secret"}}, false, test::FtpStall::None});
    BatchRun run(Job(), list_, 2, Target(server.address()));
    run.Run();

    const std::vector<std::string> addresses = AddressesOf(run);
    // There is one address per listed picture, including the broken one.
    ASSERT_EQ(addresses.size(), 3u);
    EXPECT_EQ(addresses[1], "") << "a picture that was not saved is not uploaded";
    // The expected web address leaves "wwwroot" out of the upload folder and keeps only "/pics/"
    // under the server's host.
    const std::string base = "http://" + server.host() + "/pics/";
    for (int i : {0, 2}) {
        const PictureOutcome& o = run.outcomes()[i];
        ASSERT_TRUE(o.Saved()) << i;
        EXPECT_EQ(o.outputs[0].webAddress, addresses[i]);
        // rfind(base, 0) == 0 is a starts-with test.
        EXPECT_EQ(addresses[i].rfind(base, 0), 0u) << addresses[i];
        const std::string name = NameIn(addresses[i]);
        // Only the text after the first '_' of the uploaded name is checked: it must be the saved
        // file's name, so "0_a.JPG" must end in "a.JPG". Whatever comes before the underscore is
        // not checked.
        EXPECT_EQ(name.substr(name.find('_') + 1), fs::path(o.outputs[0].outputPath).filename().string());
        // The bytes on the server must equal the saved file's bytes, so the upload is complete and
        // unaltered.
        EXPECT_EQ(test::ReadText(ftp_ / ("wwwroot/pics/" + name)), test::ReadText(o.outputs[0].outputPath)) << name;
    }
    // Only the two saved pictures reach the server; the broken one leaves no file.
    EXPECT_EQ(test::FilesIn(ftp_ / "wwwroot/pics").size(), 2u);
    ASSERT_EQ(run.ErrorLines().size(), 1u) << "only the broken picture's own line";
    // The single line starts with the broken picture's path followed by the draw-step wording, the
    // same wording ErrorLogLine gives for FailedStep::Draw.
    EXPECT_EQ(run.ErrorLines()[0].rfind(list_[1] + "在显示图片时发生错误", 0), 0u) << run.ErrorLines()[0];
}

TEST_F(BatchUploadTest, EachTargetsFileArrivesUnderItsOwnNameAndThePageNamesTheTarget) {
    test::FtpServer server({ftp_.path().string(), {{"shop", "secret"}}, false, test::FtpStall::None});
    JobSettings job = Job();
    // There are two targets with their own settings. "list" also asks for PNG, so the two outputs
    // of a picture differ in size and format.
    job.targets = {{"main", {{"width", "100"}}}, {"list", {{"width", "40"}, {"outputFormat", "PNG"}}}};
    // The per-target output folders must exist before the run. A result that converts to false
    // means no error.
    ASSERT_FALSE(MakeOutputFolders(OutputJobs(job)));
    BatchRun run(job, list_, 2, Target(server.address()));
    run.Run();

    const std::vector<PageEntry> entries = run.PageEntries();
    ASSERT_EQ(entries.size(), 4u) << "two pictures, two targets each";
    // Entries go picture by picture in list order, and within a picture the targets come in job
    // order. The broken position 1 has none.
    const std::pair<int, std::string> expected[] = {{0, "main"}, {0, "list"}, {2, "main"}, {2, "list"}};
    for (std::size_t k = 0; k < entries.size(); ++k) {
        EXPECT_EQ(entries[k].position, expected[k].first);
        EXPECT_EQ(entries[k].label, expected[k].second);
        const std::string name = NameIn(entries[k].webAddress);
        // Each picture has exactly two targets in job order, so k % 2 picks the matching output of
        // the entry's picture.
        const OutputOutcome& output = run.outcomes()[entries[k].position].outputs[k % 2];
        // After the first '_', the uploaded name is the target label, '_', then the output file
        // name, for example "main_a.JPG" and "list_a.PNG". The two targets of one picture
        // therefore never share a name on the server.
        EXPECT_EQ(name.substr(name.find('_') + 1), expected[k].second + "_" + fs::path(output.outputPath).filename().string());
        EXPECT_EQ(test::ReadText(ftp_ / ("wwwroot/pics/" + name)), test::ReadText(output.outputPath)) << name;
    }
    // The broken picture's line names the picture once, not once per target.
    ASSERT_EQ(run.ErrorLines().size(), 1u);
    EXPECT_EQ(run.ErrorLines()[0].rfind(list_[1] + "在显示图片时发生错误", 0), 0u) << run.ErrorLines()[0];
}

TEST_F(BatchUploadTest, ServerDownStillSavesEveryPictureAndLogsEachUpload) {
    // A port with nothing listening, so every connection attempt fails.
    BatchRun run(Job(), list_, 2, Target("ftp://127.0.0.1:" + std::to_string(test::ClosedPort())));
    run.Run();

    // No picture gets an address; all three stay "".
    EXPECT_EQ(AddressesOf(run), std::vector<std::string>(3));
    // Saving does not depend on the upload. Both good pictures are written as upper-case .JPG
    // under their source names.
    EXPECT_EQ(test::FilesIn(out_ / "out"), (std::vector<std::string>{"a.JPG", "c.JPG"}));
    for (int i : {0, 2}) {
        // Each saved picture gets exactly one line: the no-connection line with code 2, as
        // UploadErrorLine writes it.
        EXPECT_EQ(run.outcomes()[i].errorLines,
                  std::vector<std::string>{list_[i] + "在传输文件时发生错误:(错误代码:2)。\r\n"});
    }
    ASSERT_EQ(run.outcomes()[1].errorLines.size(), 1u);
    // The broken picture's single line is its draw error, because a picture that was not saved is
    // never handed to the upload.
    EXPECT_EQ(run.outcomes()[1].errorLines[0].find("传输"), std::string::npos) << "no upload of a failed picture";
}

// Lines of the run that contain `part`.
int LinesWith(const std::vector<std::string>& lines, const std::string& part) {
    int n = 0;
    // The bool converts to 1 or 0, so n counts the lines that contain the part.
    for (const std::string& line : lines) n += line.find(part) != std::string::npos;
    return n;
}

// The list becomes six valid pictures, p0 to p5, so every picture is saved and only the upload can
// fail.
class UploadStopTest : public BatchUploadTest {
protected:
    UploadStopTest() {
        for (int i = 0; i < 6; ++i) {
            list_.push_back(src_ / ("p" + std::to_string(i) + ".png"));
            test::Solid(32, 32, test::kGreen).write_to_file(list_.back().c_str());
        }
        // Drops the three fixture entries, including the broken one; their files stay in src_ but
        // are not listed.
        list_.erase(list_.begin(), list_.begin() + 3);
    }
    // Every picture is saved; each line of the run is either `tried` or "not attempted".
    void ExpectStopped(const BatchRun& run, int tried, const std::string& triedPart, const std::string& reason) {
        // All six pictures are saved whatever happens to the upload.
        EXPECT_EQ(test::FilesIn(out_ / "out").size(), 6u);
        const std::vector<std::string> lines = run.ErrorLines();
        // There is exactly one line per picture, so the tried lines and the not-attempted lines
        // must add up to six.
        ASSERT_EQ(lines.size(), 6u);
        EXPECT_EQ(LinesWith(lines, triedPart), tried);
        EXPECT_EQ(LinesWith(lines, "未尝试上传:" + reason + "。"), 6 - tried);
        EXPECT_EQ(AddressesOf(run), std::vector<std::string>(6));
    }
};

TEST_F(UploadStopTest, ARefusedLoginIsTriedOnceAndTheRestAreNotAttempted) {
    test::FtpServer server({ftp_.path().string(), {{"shop", "secret"}}, false, test::FtpStall::None});
    UploadTarget target = Target(server.address());
    // Only the password differs from the server's user list, so the server refuses the login.
    target.account.password = "wrong";
    BatchRun run(Job(), list_, 3, target);
    run.Run();
    // A refused login is attempted only once. The other five pictures get a not-attempted line
    // that gives the refused login as the reason.
    ExpectStopped(run, 1, "(错误代码:2)。服务器拒绝了登录,请检查用户名和密码。", "服务器拒绝了登录(用户名或密码错误)");
}

TEST_F(UploadStopTest, ADeadServerIsGivenUpAfterThreePicturesInARow) {
    BatchRun run(Job(), list_, 3, Target("ftp://127.0.0.1:" + std::to_string(test::ClosedPort())));
    run.Run();
    // Three pictures in a row fail to connect, the upload is then given up, and the remaining
    // three are not attempted.
    ExpectStopped(run, 3, "(错误代码:2)。\r\n", "已连续3张图片无法连接服务器");
}

TEST_F(UploadStopTest, AServerThatTookAPictureGetsSeveralAtOnceAndNoneIsStopped) {
    test::FtpServer server({ftp_.path().string(), {{"shop", "secret"}}, false, test::FtpStall::None});
    BatchRun run(Job(), list_, 3, Target(server.address()));
    run.Run();
    // With a working server nothing is given up, so no line is written and all six files arrive.
    EXPECT_TRUE(run.ErrorLines().empty());
    EXPECT_EQ(test::FilesIn(ftp_ / "wwwroot/pics").size(), 6u);
}

}  // namespace
}  // namespace zamo
