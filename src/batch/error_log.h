#pragma once
// The run's error log: one line per failed step, in list order, and the text
// of ErrorLog.txt.

#include <optional>
#include <string>
#include <vector>

#include "engine/engine_error.h"
#include "net/ftp_transfer.h"

namespace zamo {

inline constexpr const char* kErrorLogHeader = "在本次操作过程中产生下列错误,敬请检查相关图片:";
inline constexpr const char* kErrorLogFileName = "ErrorLog.txt";

// What the log says after the picture's path about a failed step: the step,
// the code and the description ("在缩放图片时发生错误:(错误代码:2)...。").
std::string ErrorLogReason(const EngineError& error);
// The log line of a failed step of the picture `sourcePath`, ending in CR LF.
std::string ErrorLogLine(const std::string& sourcePath, const EngineError& error);
// The log line of a saved picture whose upload failed, ending in CR LF.
std::string UploadErrorLine(const std::string& sourcePath, UploadStatus status);
std::string UploadErrorLine(const std::string& sourcePath, const UploadResult& result);
// The log line of a saved picture whose upload was not tried, and why.
std::string UploadNotAttemptedLine(const std::string& sourcePath, const std::string& reason);

// The note on a picture listed `times` times and made once, ending in CR LF.
std::string RepeatedPictureLine(const std::string& sourcePath, int times);

// A picture's error lines as one text: without their CR LF, one per line.
std::string ErrorLinesText(const std::vector<std::string>& lines);

// The whole log: the header, the lines (control characters in them written
// out, PrintableLine), and the closing empty line.
std::string ErrorLogText(const std::vector<std::string>& lines);

}  // namespace zamo
