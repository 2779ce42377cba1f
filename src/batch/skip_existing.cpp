#include "batch/skip_existing.h"

#include <filesystem>

namespace zamo {
namespace fs = std::filesystem;

bool OutputIsCurrent(const std::string& outputPath, const std::string& sourcePath, const std::string& jobFile) {
    std::error_code ec;
    // A folder or an empty file where the output belongs is no picture made.
    if (!fs::is_regular_file(outputPath, ec) || fs::file_size(outputPath, ec) == 0 || ec) return false;
    const fs::file_time_type output = fs::last_write_time(outputPath, ec);
    if (ec) return false;
    const fs::file_time_type source = fs::last_write_time(sourcePath, ec);
    if (ec || !(output > source)) return false;
    if (jobFile.empty()) return true;
    const fs::file_time_type job = fs::last_write_time(jobFile, ec);
    return !ec && output > job;
}

}  // namespace zamo
