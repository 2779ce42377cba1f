#pragma once

#include <string_view>

namespace zamo {

// `text` without the spaces, tabs and line-end characters around it.
inline std::string_view Trimmed(std::string_view text) {
    constexpr std::string_view kWhitespace = " \t\r\n\v\f";
    const std::size_t first = text.find_first_not_of(kWhitespace);
    if (first == std::string_view::npos) return {};
    return text.substr(first, text.find_last_not_of(kWhitespace) - first + 1);
}

}  // namespace zamo
