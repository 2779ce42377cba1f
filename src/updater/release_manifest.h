#pragma once
// The release manifest "ver.ini": the published version as its first line,
// then the archive's size in bytes and its SHA-256:
//
//     2.2
//     size=1048576
//     sha256=9f86d081884c7d659a2feaa0c55ad015a3bf4f1b2b0b822cd15d6c15b0f00a08
//
// It is signed in the minisign format ("ver.ini.minisig") with the version
// also in the trusted comment as "version:2.2".

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "updater/minisign.h"

namespace zamo {

using Sha256 = std::array<std::uint8_t, 32>;

// Archives above this size are refused before and during the download.
inline constexpr std::int64_t kMaxArchiveBytes = std::int64_t(1) << 30;

struct ReleaseManifest {
    std::string version;  // trimmed
    std::int64_t size = 0;
    Sha256 sha256{};
    bool operator==(const ReleaseManifest&) const = default;
};

// The manifest in `text`; nullopt when the version, the size (1 to
// kMaxArchiveBytes) or the hash is missing or malformed. Other keys are left alone.
std::optional<ReleaseManifest> ParseReleaseManifest(std::string_view text);

// The manifest, only when `signatureText` is a valid signature of `text` by
// `key` whose trusted comment names the manifest's version.
std::optional<ReleaseManifest> CheckReleaseManifest(std::string_view text, std::string_view signatureText,
                                                    const MinisignPublicKey& key);

// The SHA-256 of a file's bytes; nullopt when it cannot be read.
std::optional<Sha256> FileSha256(const std::string& path);

// True when the file at `path` has the manifest's size and hash.
bool FileMatchesManifest(const std::string& path, const ReleaseManifest& manifest);

}  // namespace zamo
