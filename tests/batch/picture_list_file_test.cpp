/*
 * Checks how picture lists are read: ReadPictureList turns a stream into one path per line, and
 * LoadPictureList opens a file, appends its paths to the caller's list and returns an error
 * message, or nothing on success.
 */
#include "batch/picture_list_file.h"

#include <sstream>

#include <gtest/gtest.h>

#include "test_pictures.h"

namespace zamo {
namespace {

TEST(PictureListFile, OnePathALineWithEveryByteKept) {
    // Line ends of \n or \r\n are dropped and empty lines skipped, but spaces and bytes that are
    // not UTF-8 stay in the path as they are.
    const std::pair<std::string, std::vector<std::string>> cases[] = {
        {"a.jpg\nb c.png\n", {"a.jpg", "b c.png"}},
        {"a.jpg\r\nb.png", {"a.jpg", "b.png"}},
        {"\n\na.jpg\n\n", {"a.jpg"}},
        {" lead.jpg \n", {" lead.jpg "}},
        {"bad\xFF.jpg\n", {"bad\xFF.jpg"}},
        {"", {}},
    };
    for (const auto& [text, list] : cases) {
        std::istringstream in(text);
        std::vector<std::string> read;
        EXPECT_FALSE(ReadPictureList(in, read)) << text;
        EXPECT_EQ(read, list) << text;
    }
}

TEST(PictureListFile, ALineWithANulByteIsRefusedByItsNumber) {
    test::ScratchDir dir;
    test::WriteText(dir / "list.txt", std::string("a.jpg\n\nb.jpg\0/etc/passwd\nc.jpg\n", 31));
    std::vector<std::string> list{"first.jpg"};
    const std::optional<std::string> error = LoadPictureList(dir / "list.txt", list);
    ASSERT_TRUE(error);
    EXPECT_EQ(*error, "图片列表 " + dir / "list.txt" + " 第3行含有空字符(NUL)");
    // A refused file appends nothing, not even its good first line.
    EXPECT_EQ(list, std::vector<std::string>{"first.jpg"});
}

TEST(PictureListFile, LoadAppendsAndReportsAMissingFile) {
    test::ScratchDir dir;
    test::WriteText(dir / "list.txt", "x.png\ny.png\n");
    std::vector<std::string> list{"first.jpg"};
    EXPECT_FALSE(LoadPictureList(dir / "list.txt", list));
    EXPECT_EQ(list, (std::vector<std::string>{"first.jpg", "x.png", "y.png"}));
    const std::optional<std::string> error = LoadPictureList(dir / "none.txt", list);
    ASSERT_TRUE(error);
    EXPECT_NE(error->find(dir / "none.txt"), std::string::npos) << *error;
    // The failed load leaves the three entries from the first load as they were.
    EXPECT_EQ(list.size(), 3u);
}

}  // namespace
}  // namespace zamo
