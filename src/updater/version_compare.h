#pragma once
// Release versions: dot-separated whole numbers such as "2.2" or "1.10.3",
// compared number by number, so 1.10 is newer than 1.9. White space around
// a version (a "\r" left by CR LF line ends, say) is not part of it; a
// missing number counts as 0, so 2.2 and 2.2.0 are the same release.

#include <optional>
#include <string_view>

namespace zamo {

// Below zero when `a` is older than `b`, zero for the same release, above
// zero when newer; nullopt when either is not a version.
std::optional<int> CompareVersions(std::string_view a, std::string_view b);

// True only when both are versions and `published` is newer than `installed`.
bool IsNewerVersion(std::string_view published, std::string_view installed);

}  // namespace zamo
