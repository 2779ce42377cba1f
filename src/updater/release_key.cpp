/*
 * Chooses the release key: sys/update.pub in the program folder when that file exists, otherwise
 * the key built in at compile time.
 */
#include "updater/release_key.h"

#include <filesystem>
#include <fstream>
#include <iterator>

namespace zamo {

MinisignPublicKey BuiltInReleaseKey() {
    // The build takes the key line from release_key.pub beside this file.
    static const MinisignPublicKey key = *ParseMinisignPublicKey(ZAMO_RELEASE_PUBLIC_KEY);
    return key;
}

std::optional<MinisignPublicKey> TrustedReleaseKey(const std::string& programFolder) {
    const std::string path = programFolder + "/sys/update.pub";
    std::error_code error;
    // Only a file confirmed absent falls back to the built-in key. If existence can't be checked,
    // opening is tried, and an unreadable or unparsable file gives nullopt.
    if (!std::filesystem::exists(path, error) && !error) return BuiltInReleaseKey();
    std::ifstream in(path, std::ios::binary);
    if (!in) return std::nullopt;
    const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    return ParseMinisignPublicKey(text);
}

}  // namespace zamo
