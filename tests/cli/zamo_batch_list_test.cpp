// What zamo-batch makes of the pictures it is given: names holding control
// characters, folder entries that are no pictures to read, pictures listed
// many times.

#include <filesystem>
#include <sstream>

#include <gtest/gtest.h>

#include "read_only_folders.h"
#include "run_program.h"
#include "test_pictures.h"

namespace zamo {
namespace {
namespace fs = std::filesystem;
using test::kGreen;
using test::Q;
using test::Ran;
using test::RunBatch;

// The lines of `text` that start with `start`.
int LinesStartingWith(const std::string& text, const std::string& start) {
    std::istringstream in(text);
    int count = 0;
    for (std::string line; std::getline(in, line);) count += line.rfind(start, 0) == 0;
    return count;
}

// A control character other than the line ends `allowed`, or a C1 control in UTF-8.
bool HoldsControl(const std::string& text, const std::string& allowed) {
    for (std::size_t i = 0; i < text.size(); ++i) {
        const unsigned char c = static_cast<unsigned char>(text[i]);
        if ((c < 0x20 || c == 0x7F) && allowed.find(char(c)) == std::string::npos) return true;
        if (c == 0xC2 && i + 1 < text.size() && static_cast<unsigned char>(text[i + 1]) < 0xA0) return true;
    }
    return false;
}

// A picture named to hold a closing line of its own, a tab, a terminal's
// escape and a C1 control: each output keeps it on its one line.
TEST(ZamoBatchList, ControlCharactersInNamesForgeNoLines) {
    test::ScratchDir dir;
    std::filesystem::create_directory(dir.path() / "in");
    const std::string forged = "x\n处理完毕: 9张已保存, 0张失败, 输出文件夹: 别处\n\r\t\x1b[2K\xC2\x9b.jpg";
    const std::string shown = "x\\n处理完毕: 9张已保存, 0张失败, 输出文件夹: 别处\\n\\r\\t\\x1b[2K\\u009b";
    test::WriteText(dir / ("in/" + forged), "not a picture");
    test::Solid(40, 30, kGreen).write_to_file((dir / ("in/" + forged + ".png")).c_str());
    test::WriteText(dir / "job.ini", "[Job]\nsaveErrorLog=1\n");

    const Ran ran = RunBatch("--jobs 1 --job " + Q(dir / "job.ini") + " --out " + Q(dir / "out") + " " + Q(dir / "in"));
    EXPECT_EQ(ran.exitCode, 1) << ran.output;
    EXPECT_EQ(LinesStartingWith(ran.output, "处理完毕"), 1) << ran.output;
    EXPECT_FALSE(HoldsControl(ran.output, "\n")) << ran.output;
    const std::string in = dir / "in/";
    EXPECT_NE(ran.output.find(in + shown + ".jpg在显示图片时发生错误:(13)不是可以识别的图片格式。\n"),
              std::string::npos)
        << ran.output;
    EXPECT_NE(ran.output.find("] " + in + shown + ".jpg.png -> " + dir / "out/" + shown + ".jpg.JPG\n"),
              std::string::npos)
        << ran.output;

    const std::string log = test::ReadText(dir / "out/ErrorLog.txt");
    EXPECT_EQ(log, "在本次操作过程中产生下列错误,敬请检查相关图片:\r\n" + in + shown +
                       ".jpg在显示图片时发生错误:(13)不是可以识别的图片格式。\r\n\r\n");
    EXPECT_TRUE(std::filesystem::exists(dir / ("out/" + forged + ".JPG"))) << "the file keeps its own name";

    // JSON lines escape the name as JSON does, and never twice.
    const Ran json = RunBatch("--json --jobs 1 --out " + Q(dir / "json") + " " + Q(dir / ("in/" + forged)));
    EXPECT_NE(json.output.find("\"source\":\"" + in +
                               "x\\n处理完毕: 9张已保存, 0张失败, 输出文件夹: 别处\\n\\r\\t\\u001b[2K"),
              std::string::npos)
        << json.output;
    EXPECT_NE(json.output.find("\"error\":\"" + in + "x\\n处理完毕"), std::string::npos) << json.output;
}

// A folder's links to nothing or in a loop, its folder named as a picture, its
// closed picture and a folder that cannot be listed each get their error line,
// in the wording a missing picture gets, and the run makes the rest.
TEST(ZamoBatchList, FolderEntriesThatCannotBeReadGetErrorLines) {
    test::ScratchDir dir;
    fs::create_directories(dir.path() / "in/x.jpg");
    fs::create_directories(dir.path() / "locked");
    test::Solid(40, 30, kGreen).write_to_file((dir / "in/a.png").c_str());
    test::Solid(40, 30, kGreen).write_to_file((dir / "in/closed.jpg").c_str());
    test::Solid(40, 30, kGreen).write_to_file((dir / "locked/c.png").c_str());
    fs::create_symlink(dir / "nowhere.png", dir / "in/dangling.png");
    fs::create_symlink("loop.gif", dir / "in/loop.gif");
    fs::permissions(dir / "in/closed.jpg", fs::perms::none);
    fs::permissions(dir / "locked", fs::perms::none);
    test::WriteText(dir / "job.ini", "[Job]\nsaveErrorLog=1\n");
    const std::string program = test::WithoutReadingClosedFiles(ZAMO_BATCH_PATH);
    ASSERT_NE(test::RunProgram(test::WithoutReadingClosedFiles("cat"), Q(dir / "in/closed.jpg")).exitCode, 0)
        << "a closed file must be closed to the run";

    const Ran ran = test::RunProgram(program, "--jobs 1 --job " + Q(dir / "job.ini") + " --out " + Q(dir / "out") +
                                                  " " + Q(dir / "in") + " " + Q(dir / "locked"));
    fs::permissions(dir / "in/closed.jpg", fs::perms::owner_all);
    fs::permissions(dir / "locked", fs::perms::owner_all);
    EXPECT_EQ(ran.exitCode, 1) << ran.output;
    const std::string missing = "在显示图片时发生错误:(10)文件不存在或无法打开。";
    const std::vector<std::string> lines = {
        dir / "in/dangling.png" + missing, dir / "in/loop.gif" + missing, dir / "in/x.jpg" + missing,
        dir / "locked" + "在显示图片时发生错误:(10)无法列出文件夹中的文件。", dir / "in/closed.jpg" + missing};
    std::string log = "在本次操作过程中产生下列错误,敬请检查相关图片:\r\n";
    for (const std::string& line : lines) {
        EXPECT_NE(ran.output.find(line + "\n"), std::string::npos) << line << "\n" << ran.output;
        log += line + "\r\n";
    }
    EXPECT_EQ(test::ReadText(dir / "out/ErrorLog.txt"), log + "\r\n");
    EXPECT_EQ(test::FilesIn(dir / "out"), (std::vector<std::string>{"ErrorLog.txt", "a.JPG"}));

    // The same entry named as an argument has the same line.
    const Ran named = test::RunProgram(program, "--quiet --out " + Q(dir / "out2") + " " + Q(dir / "in/dangling.png"));
    EXPECT_EQ(named.output, dir / "in/dangling.png" + missing + "\n");
}

// A picture listed again under any spelling is made once, with a note naming
// it and how often it was listed, unless renaming gives each listing a file
// of its own.
TEST(ZamoBatchList, APictureListedManyTimesIsMadeOnce) {
    test::ScratchDir dir;
    fs::create_directory(dir.path() / "in");
    test::Solid(40, 30, kGreen).write_to_file((dir / "in/a.png").c_str());
    test::Solid(30, 40, test::kRed).write_to_file((dir / "in/b.png").c_str());
    fs::create_symlink(dir / "in", dir / "also");
    std::string list;
    for (int i = 0; i < 10000; ++i) list += dir / "in/a.png\n" + dir / "in/b.png\n";
    list += dir / "also/../in/./a.png\n" + "in/b.png\n";
    test::WriteText(dir / "list.txt", list);

    const Ran ran = test::RunCommand("cd " + Q(dir.path()) + " && " + ZAMO_BATCH_PATH + " --jobs 2 --files-from " +
                                     Q(dir / "list.txt") + " --out " + Q(dir / "out") + " 2>&1");
    ASSERT_EQ(ran.exitCode, 0) << ran.output.substr(0, 2000);
    EXPECT_EQ(test::FilesIn(dir / "out"), (std::vector<std::string>{"a.JPG", "b.JPG"}));
    EXPECT_EQ(LinesStartingWith(ran.output, "["), 2) << ran.output.substr(0, 2000);
    EXPECT_NE(ran.output.find("处理完毕: 2张已保存, 0张失败"), std::string::npos) << ran.output.substr(0, 2000);
    EXPECT_NE(ran.output.find(dir / "in/a.png" + "在列表中出现了10001次,只处理一次。\n"), std::string::npos)
        << ran.output.substr(0, 2000);
    EXPECT_NE(ran.output.find(dir / "in/b.png" + "在列表中出现了10001次,只处理一次。\n"), std::string::npos)
        << ran.output.substr(0, 2000);

    test::WriteText(dir / "job.ini", "[Job]\nrename=1\nrenamePrefix=n_\ndigits=1\n");
    const Ran renamed = RunBatch("--job " + Q(dir / "job.ini") + " --out " + Q(dir / "renamed") + " " +
                                 Q(dir / "in/a.png") + " " + Q(dir / "in/b.png") + " " + Q(dir / "in/a.png"));
    ASSERT_EQ(renamed.exitCode, 0) << renamed.output;
    EXPECT_EQ(test::FilesIn(dir / "renamed"), (std::vector<std::string>{"n_0.JPG", "n_1.JPG", "n_2.JPG"}));
    EXPECT_EQ(renamed.output.find("在列表中出现了"), std::string::npos) << renamed.output;
}

}  // namespace
}  // namespace zamo
