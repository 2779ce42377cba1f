/*
 * Turns path arguments into picture paths: a path that is not a folder is kept as given, and a
 * folder is replaced by the pictures ListFolder finds in it, joined onto the folder's path, along
 * with error lines for what it could not use.
 */
#include "batch/picture_arguments.h"

#include <filesystem>

#include "batch/error_log.h"
#include "engine/picture_loader.h"
#include "engine/picture_name.h"

namespace zamo {
namespace fs = std::filesystem;

PictureArguments ExpandPictureArguments(const std::vector<std::string>& paths) {
    PictureArguments arguments;
    for (const std::string& path : paths) {
        std::error_code ec;
        // A path whose check fails counts as no folder and is kept, so the run reports it when it
        // tries that file.
        if (!fs::is_directory(path, ec)) {
            arguments.pictures.push_back(path);
            continue;
        }
        const FolderListing listing = ListFolder(path);
        if (!listing.listed)
            arguments.errorLines.push_back(
                ErrorLogLine(path, {FailedStep::Draw, kFileNotFound, "无法列出文件夹中的文件"}));
        for (const std::string& name : listing.unreadable)
            arguments.errorLines.push_back(ErrorLogLine((fs::path(path) / name).string(), MissingPictureError()));
        for (const std::string& name : listing.pictures) arguments.pictures.push_back((fs::path(path) / name).string());
    }
    return arguments;
}

}  // namespace zamo
