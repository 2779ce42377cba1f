#pragma once
// The pictures a run is given by path: files as named, folders replaced by
// their pictures in the order FolderPictureNames gives (as the window adds a
// folder), in argument order.

#include <string>
#include <vector>

namespace zamo {

struct PictureArguments {
    std::vector<std::string> pictures;
    // Error-log lines, each ending in CR LF, of what a folder held that no
    // picture can be read from: entries named as pictures that are links to
    // nothing or in a loop, folders or special files, and folders that could
    // not be listed. A file named as an argument gets its line when the run
    // tries it; these never reach the run, so they get theirs here.
    std::vector<std::string> errorLines;
};

PictureArguments ExpandPictureArguments(const std::vector<std::string>& paths);

}  // namespace zamo
