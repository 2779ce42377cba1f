#pragma once
// Listing entries in test failure messages.

#include <ostream>

#include "net/ftp_transfer.h"

namespace zamo {

inline void PrintTo(const ListedEntry& e, std::ostream* out) {
    *out << "{" << e.name << ", " << e.bytes << (e.directory ? ", dir}" : "}");
}

}  // namespace zamo
