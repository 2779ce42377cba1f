#pragma once
// The key whose signatures the updater trusts: the release key built into
// the program, or the one in the program folder's sys/update.pub when that
// file is there (writing it takes the same rights as replacing the program).

#include <optional>
#include <string>

#include "updater/minisign.h"

namespace zamo {

// The built-in release key.
MinisignPublicKey BuiltInReleaseKey();

// sys/update.pub of `programFolder` when it exists, else the built-in key;
// nullopt when that file is there but holds no key, so no release is trusted.
std::optional<MinisignPublicKey> TrustedReleaseKey(const std::string& programFolder);

}  // namespace zamo
