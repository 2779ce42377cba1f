/*
 * Makes and probes output folders on the local file system, using the C++ filesystem library and
 * POSIX file calls.
 */
#include "batch/output_folders.h"

#include <fcntl.h>
#include <unistd.h>

#include <filesystem>

namespace zamo {

std::optional<std::string> MakeOutputFolders(const std::vector<OutputJob>& outputs) {
    for (const OutputJob& output : outputs) {
        std::error_code ec;
        std::filesystem::create_directories(output.job.outputFolder, ec);
        // Creation errors are ignored; what counts is whether a folder stands there afterwards, so
        // an existing folder passes.
        if (!std::filesystem::is_directory(output.job.outputFolder, ec)) return output.job.outputFolder;
    }
    return std::nullopt;
}

bool FolderIsWritable(const std::string& folder) {
    std::string probe = (std::filesystem::path(folder) / ".zamo-write-test.XXXXXX").string();
    // mkstemp fills the X's with a unique name, so the probe never overwrites an existing file.
    const int fd = mkstemp(probe.data());
    if (fd < 0) return false;
    const bool ok = ::write(fd, "x", 1) == 1;
    close(fd);
    unlink(probe.c_str());
    return ok;
}

bool FolderCanTakeFiles(const std::string& folder) {
    std::error_code ec;
    std::filesystem::path existing = std::filesystem::absolute(folder, ec);
    if (ec) return false;
    while (!std::filesystem::exists(existing, ec) && existing.has_relative_path()) existing = existing.parent_path();
    return std::filesystem::is_directory(existing, ec) && FolderIsWritable(existing.string());
}

}  // namespace zamo
