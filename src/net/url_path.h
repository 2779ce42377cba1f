#pragma once
// A server path as the path part of a URL.

#include <string>

namespace zamo {

// Each "/"-separated segment of `path` percent-encoded as RFC 3986 asks of a
// path: every byte but letters, digits and "-._~" becomes %XX (so " ", "#",
// "?" and "%" stay part of the name); the separators are kept.
std::string PercentEncodedPath(const std::string& path);

}  // namespace zamo
