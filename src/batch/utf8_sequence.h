#pragma once
// Reading text that should be UTF-8 but may hold any bytes (file names do).

#include <cstddef>
#include <string_view>

namespace zamo {

// The length of the valid UTF-8 sequence at text[i], or 0 when there is none
// (a stray byte, an overlong form, a surrogate, or a sequence cut short).
std::size_t Utf8Length(std::string_view text, std::size_t i);

}  // namespace zamo
