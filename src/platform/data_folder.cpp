/*
 * Finds the read-only data folder from the executable's folder, and the per-user folder from the
 * environment. RunningDataFolder passes the folder of /proc/self/exe through DataFolderOf.
 */
#include "platform/data_folder.h"

#include <cstdlib>

namespace zamo {

namespace fs = std::filesystem;

bool IsInstalledDataFolder(const fs::path& folder) {
    const fs::path normal = folder.lexically_normal();
    // A trailing slash leaves no filename, so the parent is taken instead. For example,
    // "/usr/share/zamo/" is checked as "/usr/share/zamo".
    const fs::path clean = normal.has_filename() ? normal : normal.parent_path();
    return clean.filename() == "zamo" && clean.parent_path().filename() == "share";
}

fs::path DataFolderOf(const fs::path& executableFolder) {
    const fs::path installed = (executableFolder / ".." / "share" / "zamo").lexically_normal();
    std::error_code ec;
    // Only an executable folder named bin counts as installed. For example, /usr/bin gives
    // /usr/share/zamo when that folder exists; any other folder is returned unchanged.
    if (executableFolder.filename() == "bin" && fs::is_directory(installed, ec)) return installed;
    return executableFolder;
}

fs::path UserDataFolder() {
    const char* xdg = std::getenv("XDG_DATA_HOME");
    const char* home = std::getenv("HOME");
    fs::path base;
    // A relative XDG_DATA_HOME is ignored in favour of HOME. With neither set, the result is an
    // empty path.
    if (xdg && fs::path(xdg).is_absolute())
        base = xdg;
    else if (home && *home)
        base = fs::path(home) / ".local" / "share";
    else
        return {};
    return base / "Zamo" / "Zamo";
}

fs::path RunningDataFolder() {
    std::error_code ec;
    // When the link can't be read, its parent is empty, and DataFolderOf returns that empty path.
    return DataFolderOf(fs::read_symlink("/proc/self/exe", ec).parent_path());
}

}  // namespace zamo
