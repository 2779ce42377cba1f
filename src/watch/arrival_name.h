#pragma once
// Which names in a watched folder are pictures that may have arrived.

#include <string_view>

namespace zamo {

// True for a picture's name (IsPictureName) that is not hidden. The names
// copy programs and browsers give a file while it is still being written
// (".part", ".tmp", ".crdownload", a "~" ending, rsync's hidden ".NAME.XXXXXX")
// are no picture's names, so such a file counts only once it is renamed.
bool IsArrivalName(std::string_view name);

}  // namespace zamo
