#pragma once
// The files a run leaves beside its pictures, such as the error log and the
// page of uploaded pictures.

#include <optional>
#include <string>

namespace zamo {

// Writes `text` as `fileName` in `outputFolder`, whole or not at all; returns
// "无法写入 <path>: <reason>" when it could not be written.
std::optional<std::string> WriteReportFile(const std::string& outputFolder, const std::string& fileName,
                                           const std::string& text);

}  // namespace zamo
