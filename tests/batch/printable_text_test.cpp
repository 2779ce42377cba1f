#include "batch/printable_text.h"

#include <gtest/gtest.h>

#include "batch/error_log.h"

namespace zamo {
namespace {

TEST(PrintableText, ControlCharactersAreWrittenOutAndTextIsKept) {
    const std::pair<std::string, std::string> cases[] = {
        {"/图片/小店 1.jpg", "/图片/小店 1.jpg"},
        {"a\nb\rc\td", "a\\nb\\rc\\td"},
        {std::string("nul\0\x01\x1b[2J\x1f\x7f", 11), "nul\\x00\\x01\\x1b[2J\\x1f\\x7f"},
        {"c1\xC2\x80\xC2\x85\xC2\x9B\xC2\x9F", "c1\\u0080\\u0085\\u009b\\u009f"},
        {"nbsp\xC2\xA0é", "nbsp\xC2\xA0é"},                 // the first printable characters after C1
        {"\xF0\x9F\x98\x80", "\xF0\x9F\x98\x80"},           // four bytes, kept
        {"gbk\xB0\xA1\x9B.jpg", "gbk\\xb0\\xa1\\x9b.jpg"},  // not UTF-8: byte by byte
        {"cut\xE5\x9B", "cut\\xe5\\x9b"},
        {"back\\slash", "back\\slash"},
        {"", ""},
    };
    for (const auto& [text, printable] : cases) EXPECT_EQ(PrintableText(text), printable) << printable;
}

TEST(PrintableText, LineKeepsItsEnd) {
    EXPECT_EQ(PrintableLine("a\r\nb\r\n"), "a\\r\\nb\r\n");
    EXPECT_EQ(PrintableLine("no end\n"), "no end\\n");
}

// A picture named to hold a line of its own stays on its line in the log file.
TEST(PrintableText, ErrorLogFileHasOneLinePerError) {
    const std::string forged = "/in/x\r\n处理完毕: 9张已保存\r\n.jpg";
    EXPECT_EQ(ErrorLogText({ErrorLogLine(forged, {FailedStep::Draw, 13, "不是可以识别的图片格式"})}),
              "在本次操作过程中产生下列错误,敬请检查相关图片:\r\n"
              "/in/x\\r\\n处理完毕: 9张已保存\\r\\n.jpg在显示图片时发生错误:(13)不是可以识别的图片格式。\r\n\r\n");
}

}  // namespace
}  // namespace zamo
