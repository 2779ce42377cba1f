#pragma once
// SHA-256 of bytes as lowercase hex, as SigV4 carries a payload's hash.

#include <string>
#include <string_view>

namespace zamo {

std::string Sha256Hex(std::string_view bytes);

}  // namespace zamo
