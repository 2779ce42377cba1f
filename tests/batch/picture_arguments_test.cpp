#include "batch/picture_arguments.h"

#include <filesystem>

#include <gtest/gtest.h>

#include "test_pictures.h"

namespace zamo {
namespace {
namespace fs = std::filesystem;

TEST(PictureArguments, FoldersGiveTheirPicturesSortedByNameInArgumentOrder) {
    test::ScratchDir dir;
    fs::create_directories(dir.path() / "f/sub");
    for (const char* name : {"f/b.png", "f/a.JPG", "f/c.txt", "f/d.jpeg", "f/sub/e.png", "z.gif"})
        test::WriteText(dir / name, "x");
    const PictureArguments list = ExpandPictureArguments({dir / "z.gif", dir / "f", dir / "missing.png"});
    EXPECT_EQ(list.pictures,
              (std::vector<std::string>{dir / "z.gif", dir / "f/a.JPG", dir / "f/b.png", dir / "missing.png"}));
    EXPECT_TRUE(list.errorLines.empty()) << list.errorLines.front();
}

// Entries named as pictures that no picture can be read from get the line a
// missing picture gets; entries not named as pictures, and hidden ones, stay
// out of the list without a word, as before.
TEST(PictureArguments, FolderEntriesThatAreNoFilesGetErrorLines) {
    test::ScratchDir dir;
    fs::create_directories(dir.path() / "f/x.jpg");
    test::WriteText(dir / "f/a.png", "x");
    fs::create_symlink(dir / "nowhere.png", dir / "f/dangling.JPG");
    fs::create_symlink("loop.gif", dir / "f/loop.gif");
    fs::create_symlink(dir / "nowhere.png", dir / "f/notes.txt");
    fs::create_symlink(dir / "nowhere.png", dir / "f/.hidden.png");

    const PictureArguments list = ExpandPictureArguments({dir / "f"});
    EXPECT_EQ(list.pictures, std::vector<std::string>{dir / "f/a.png"});
    const std::string missing = "在显示图片时发生错误:(10)文件不存在或无法打开。\r\n";
    EXPECT_EQ(list.errorLines, (std::vector<std::string>{dir / "f/dangling.JPG" + missing, dir / "f/loop.gif" + missing,
                                                         dir / "f/x.jpg" + missing}));
}

}  // namespace
}  // namespace zamo
