/*
 * Writes a report file beside the pictures through the atomic writer and turns a failed write into
 * a message that names the path and the reason.
 */
#include "batch/report_file.h"

#include <filesystem>

#include "engine/atomic_file.h"

namespace zamo {

std::optional<std::string> WriteReportFile(const std::string& outputFolder, const std::string& fileName,
                                           const std::string& text) {
    const std::string path = (std::filesystem::path(outputFolder) / fileName).string();
    if (auto error = WriteBytesAtomically(path, {text.begin(), text.end()}))
        return "无法写入 " + path + ": " + error->description;
    return std::nullopt;
}

}  // namespace zamo
