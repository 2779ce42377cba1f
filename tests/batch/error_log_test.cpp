/*
 * Checks the exact text of the error log. Each failed step has its own wording and code format,
 * each failed upload status gets its own code, and the whole log file is a header line, the lines
 * in order and a final empty line.
 */
#include "batch/error_log.h"

#include <gtest/gtest.h>

#include "test_pictures.h"

namespace zamo {
namespace {

TEST(ErrorLog, EachStepHasItsOwnWording) {
    const std::string path = "/pics/a.jpg";
    // Scale writes the code as "(错误代码:N)" before the message. Draw writes only "(N)". Save writes
    // no code at all and ends with an ASCII '.'.
    EXPECT_EQ(ErrorLogLine(path, {FailedStep::Scale, 2, "尺寸无效"}),
              "/pics/a.jpg在缩放图片时发生错误:(错误代码:2)尺寸无效。\r\n");
    EXPECT_EQ(ErrorLogLine(path, {FailedStep::Draw, 10, "文件不存在或无法打开"}),
              "/pics/a.jpg在显示图片时发生错误:(10)文件不存在或无法打开。\r\n");
    EXPECT_EQ(ErrorLogLine(path, {FailedStep::Save, 7, "磁盘空间不足"}), "/pics/a.jpg在保存时发生错误:磁盘空间不足.\r\n");
}

TEST(ErrorLog, FailedUploadLineNamesTheCode) {
    // NoHandle, NoConnection and TransferFailed are written as codes 1, 2 and 3, with nothing
    // after the code.
    const std::pair<UploadStatus, const char*> cases[] = {
        {UploadStatus::NoHandle, "/pics/a.jpg在传输文件时发生错误:(错误代码:1)。\r\n"},
        {UploadStatus::NoConnection, "/pics/a.jpg在传输文件时发生错误:(错误代码:2)。\r\n"},
        {UploadStatus::TransferFailed, "/pics/a.jpg在传输文件时发生错误:(错误代码:3)。\r\n"},
    };
    for (const auto& [status, line] : cases) EXPECT_EQ(UploadErrorLine("/pics/a.jpg", status), line);
}

TEST(ErrorLog, FileTextIsHeaderLinesAndAnEmptyLine) {
    // The lines are joined as given, each keeping its own \r\n, after a header ending in \r\n, and
    // one more \r\n closes the text.
    EXPECT_EQ(ErrorLogText({"one\r\n", "two\r\n"}),
              "在本次操作过程中产生下列错误,敬请检查相关图片:\r\none\r\ntwo\r\n\r\n");
}

}  // namespace
}  // namespace zamo
