#pragma once
// Which file names the program takes for pictures, and the pictures of a
// folder in the one order every way of adding a folder uses.

#include <string>
#include <string_view>
#include <vector>

namespace zamo {

// True when the name ends in "jpg", "bmp", "gif" or "png", or in "tiff",
// compared without case. Only the name's last characters count, so ".jpeg"
// and ".tif" do not pass.
bool IsPictureName(std::string_view name);

// A folder as a run lists it: its pictures, and the entries that carry a
// picture's name but are no file to read.
struct FolderListing {
    bool listed = true;                 // false: the folder could not be listed, or only in part
    std::vector<std::string> pictures;  // as FolderPictureNames gives them
    // Names of links to nothing or in a loop, folders, special files and
    // entries whose type cannot be read, in the same order.
    std::vector<std::string> unreadable;
};
FolderListing ListFolder(const std::string& folder);

// The names (not paths) of the pictures in `folder`: its normal files (links
// to files count; no sub-folders, hidden files or special files; no
// recursion) whose names pass IsPictureName, ordered by name without regard
// to ASCII case, names equal but for case by their bytes. The window's
// "添加文件夹" and zamo-batch both list folders through this, so one job over
// one folder numbers its pictures alike everywhere. Empty when the folder
// cannot be listed.
std::vector<std::string> FolderPictureNames(const std::string& folder);

}  // namespace zamo
