#pragma once
// Where the read-only program data lies (bk/, sy/, web/, sys/hosted.ini,
// fonts/, conf.ocx): <prefix>/share/zamo beside an installed <prefix>/bin,
// else the executable's own folder (the ready program folder build/bin).
// Plain C++, for zamo-batch as well as the window programs.

#include <filesystem>

namespace zamo {

std::filesystem::path DataFolderOf(const std::filesystem::path& executableFolder);

// The data folder of the running program, from /proc/self/exe.
std::filesystem::path RunningDataFolder();

// The per-user data folder: $XDG_DATA_HOME/Zamo/Zamo, else
// ~/.local/share/Zamo/Zamo, where Qt's AppLocalDataLocation puts the window
// programs' own files.
std::filesystem::path UserDataFolder();

// True for an installation's share/zamo, which the program never writes into.
bool IsInstalledDataFolder(const std::filesystem::path& folder);

}  // namespace zamo
