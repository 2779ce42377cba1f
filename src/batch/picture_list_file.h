#pragma once
// A list of pictures as text, one path a line, as `find` or another program
// writes it.

#include <istream>
#include <optional>
#include <string>
#include <vector>

namespace zamo {

// The lines of `in` as paths, appended to `list`: a CR before the line end is
// dropped, empty lines are skipped, every other byte is kept as it is. A line
// holding a NUL byte names no file: the message names its line, and nothing
// of `in` is appended.
std::optional<std::string> ReadPictureList(std::istream& in, std::vector<std::string>& list);

// The list in the file `path`, or standard input for "-"; returns the
// message when the file cannot be read.
std::optional<std::string> LoadPictureList(const std::string& path, std::vector<std::string>& list);

}  // namespace zamo
