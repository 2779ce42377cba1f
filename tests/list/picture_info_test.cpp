// The information line of the selected picture, on files written here.

#include <QString>

#include <filesystem>
#include <fstream>
#include <optional>
#include <string>

#include <gtest/gtest.h>

#include "list/picture_info.h"
#include "test_pictures.h"

namespace zamo {
namespace {

namespace fs = std::filesystem;

// Pads `path` with zero bytes (readers stop at the picture's end marker) to
// exactly `size` bytes.
void PadTo(const std::string& path, std::uintmax_t size) {
    // Padding cannot shrink a file, so a picture already past `size` fails here instead of being
    // silently left larger.
    ASSERT_LE(fs::file_size(path), size) << path << " is already larger";
    std::ofstream out(path, std::ios::binary | std::ios::app);
    out << std::string(size - fs::file_size(path), '\0');
    out.close();
    ASSERT_EQ(fs::file_size(path), size);
}

// Every information line ends with this fixed tail.
const QString kTail = QStringLiteral("   双击文件名可全屏浏览。");

// Width and height come from the picture's contents and size from the file's bytes. Size is shown
// in whole kilobytes rounded down: 11263 bytes shows 10K, 900 shows 0K and 2048 shows 2K.
TEST(PictureInfoLine, NameSizeAndKilobytes) {
    test::ScratchDir dir;
    test::Solid(800, 600, test::kRed).jpegsave((dir / "a.jpg").c_str());
    // One byte under 11K, so the line proves the kilobytes are truncated rather than rounded.
    PadTo(dir / "a.jpg", 11 * 1024 - 1);
    test::Solid(30, 20, test::kBlue).pngsave((dir / "b.png").c_str());
    PadTo(dir / "b.png", 900);
    test::WriteText(dir / "c.jpg", std::string(2048, 'z'));  // not a picture inside

    struct Case {
        const char* file;
        QString expected;
    };
    const Case cases[] = {
        {"a.jpg", QStringLiteral("【图片信息】文件名:a.jpg  宽:800  高:600  大小:10K") + kTail},
        {"b.png", QStringLiteral("【图片信息】文件名:b.png  宽:30  高:20  大小:0K") + kTail},
        {"c.jpg", QStringLiteral("【图片信息】文件名:c.jpg  大小:2K") + kTail},
    };
    for (const Case& c : cases) {
        const std::optional<QString> line = PictureInfoLine(QString::fromStdString(dir / c.file));
        ASSERT_TRUE(line.has_value()) << c.file;
        EXPECT_EQ(*line, c.expected);
    }
}

// No line comes from a missing path, nor from a folder even when its name ends in .jpg.
TEST(PictureInfoLine, NothingForAMissingFileOrAFolder) {
    test::ScratchDir dir;
    EXPECT_FALSE(PictureInfoLine(QString::fromStdString(dir / "gone.jpg")).has_value());
    fs::create_directory(dir / "folder.jpg");
    EXPECT_FALSE(PictureInfoLine(QString::fromStdString(dir / "folder.jpg")).has_value());
}

}  // namespace
}  // namespace zamo
