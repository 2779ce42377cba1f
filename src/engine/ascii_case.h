#pragma once

#include <algorithm>
#include <cctype>
#include <string>

namespace zamo {

// Lower-cases ASCII letters only; names and format texts are compared this way.
inline std::string ToLowerAscii(std::string s) {
    std::transform(s.begin(), s.end(), s.begin(),
                   [](unsigned char c) { return char(std::tolower(c)); });
    return s;
}

}  // namespace zamo
