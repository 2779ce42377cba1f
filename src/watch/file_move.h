#pragma once
// Moving a processed original out of the watched folder without ever losing
// it: a rename within one file system, else a copy flushed to disk before the
// original is removed. The name it takes is one that is free in the folder.

#include <string>

namespace zamo {

// `name` numbered for its n-th repeat: "a.jpg", "a_1.jpg", "a_2.jpg" ...
std::string NumberedName(const std::string& name, int n);

struct MovedFile {
    std::string path;   // where the file is now: in the folder, or where it was
    std::string error;  // empty when moved
};

// Moves the file `source` into `folder` under its name or, when that is
// taken, the first NumberedName free there; no file in `folder` is replaced,
// even by a race with another writer.
MovedFile MoveIntoFolder(const std::string& source, const std::string& folder);

}  // namespace zamo
