/*
 * Builds the text lines of the run's error log. Each line is the picture's source path followed
 * directly by a reason and CR LF. ErrorLinesText strips those line ends to join one picture's
 * lines with LF for display, while ErrorLogText frames all lines with the header and a closing
 * empty line.
 */
#include "batch/error_log.h"

#include "batch/printable_text.h"

namespace zamo {

std::string ErrorLogReason(const EngineError& error) {
    const std::string code = std::to_string(error.code);
    switch (error.step) {
        case FailedStep::Scale: return "在缩放图片时发生错误:(错误代码:" + code + ")" + error.description + "。";
        case FailedStep::Draw: return "在显示图片时发生错误:(" + code + ")" + error.description + "。";
        // The save reason carries no error code.
        case FailedStep::Save: return "在保存时发生错误:" + error.description + ".";
        case FailedStep::Border:
            return "在添加边框时发生错误:(错误代码:" + code + ")" + error.description + "。";
        case FailedStep::Watermark:
            return "在添加图片水印时发生错误:(错误代码:" + code + ")" + error.description + "。";
        case FailedStep::Frame: return "在制作白底主图时:" + error.description + "。";
    }
    // Reached only for a step value outside the enum's named values, which gives an empty reason.
    return {};
}

std::string ErrorLogLine(const std::string& sourcePath, const EngineError& error) {
    return sourcePath + ErrorLogReason(error) + "\r\n";
}

std::string UploadErrorLine(const std::string& sourcePath, UploadStatus status) {
    return sourcePath + UploadErrorText(status) + "\r\n";
}

std::string UploadErrorLine(const std::string& sourcePath, const UploadResult& result) {
    return sourcePath + UploadErrorText(result) + "\r\n";
}

std::string UploadNotAttemptedLine(const std::string& sourcePath, const std::string& reason) {
    return sourcePath + "未尝试上传:" + reason + "。\r\n";
}

std::string RepeatedPictureLine(const std::string& sourcePath, int times) {
    return sourcePath + "在列表中出现了" + std::to_string(times) + "次,只处理一次。\r\n";
}

std::string ErrorLinesText(const std::vector<std::string>& lines) {
    std::string text;
    for (const std::string& line : lines) {
        if (!text.empty()) text += '\n';
        // For a line made only of CR and LF, find_last_not_of returns npos and npos + 1 wraps to
        // 0, so that line adds empty text.
        text += line.substr(0, line.find_last_not_of("\r\n") + 1);
    }
    return text;
}

std::string ErrorLogText(const std::vector<std::string>& lines) {
    std::string text = std::string(kErrorLogHeader) + "\r\n";
    // The lines already end in CR LF from the builders above; PrintableLine is applied to each in
    // turn.
    for (const std::string& line : lines) text += PrintableLine(line);
    return text + "\r\n";
}

}  // namespace zamo
