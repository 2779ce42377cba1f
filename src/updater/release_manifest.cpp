/*
 * Turns the manifest text into a version, a size and a hash, and accepts it only after the
 * minisign signature over those exact bytes verifies and the signature's trusted comment names the
 * same version. The parsed manifest is then what a downloaded archive is held against.
 * FileMatchesManifest compares the size before it hashes, so a file of the wrong size is never
 * read. FileSha256 streams the file through libsodium's SHA-256 in 64 KiB blocks.
 */
#include "updater/release_manifest.h"

#include <sodium.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <vector>

#include "updater/trimmed.h"
#include "updater/version_compare.h"

namespace zamo {

namespace {

// Refusing more than 18 digits keeps the loop below from overflowing: 18 nines is about 1e18,
// under the int64 limit of about 9.2e18. "0" passes the digit test but fails the range check
// below, as does anything over 2^30 bytes.
std::optional<std::int64_t> ParseSize(std::string_view digits) {
    if (digits.empty() || digits.size() > 18 ||
        !std::all_of(digits.begin(), digits.end(), [](char c) { return c >= '0' && c <= '9'; }))
        return std::nullopt;
    std::int64_t size = 0;
    for (char c : digits) size = size * 10 + (c - '0');
    if (size < 1 || size > kMaxArchiveBytes) return std::nullopt;
    return size;
}

// Needs exactly 64 characters that decode into all 32 bytes. The `end` check makes sure parsing
// did not stop early at a character that is not hex.
std::optional<Sha256> ParseHex(std::string_view hex) {
    Sha256 hash{};
    std::size_t length = 0;
    const char* end = nullptr;
    if (hex.size() != 2 * hash.size() ||
        sodium_hex2bin(hash.data(), hash.size(), hex.data(), hex.size(), nullptr, &length, &end) != 0 ||
        length != hash.size() || end != hex.data() + hex.size())
        return std::nullopt;
    return hash;
}

// Whether the trusted comment holds the word "version:" + `version`.
bool CommentNamesVersion(std::string_view comment, std::string_view version) {
    // Only whole words separated by spaces or tabs match. For "file:ver.ini version:2.2", version
    // "2.2" matches, but "2.20" or "2" does not.
    const std::string word = "version:" + std::string(version);
    std::size_t at = 0;
    while (at < comment.size()) {
        const std::size_t start = comment.find_first_not_of(" \t", at);
        if (start == std::string_view::npos) break;
        // For the last word, find_first_of gives npos; clamping it to the size lets substr and
        // `at` end the loop.
        const std::size_t end = std::min(comment.find_first_of(" \t", start), comment.size());
        if (comment.substr(start, end - start) == word) return true;
        at = end;
    }
    return false;
}

}  // namespace

// The first line, trimmed, is the version whatever it holds; later lines without '=' are skipped.
// A repeated key takes its last value, so a later malformed size or hash undoes an earlier good
// one.
std::optional<ReleaseManifest> ParseReleaseManifest(std::string_view text) {
    ReleaseManifest manifest;
    std::optional<std::int64_t> size;
    std::optional<Sha256> hash;
    bool first = true;
    while (!text.empty()) {
        const std::size_t end = text.find('\n');
        const std::string_view line = Trimmed(text.substr(0, end));
        // Without a newline the rest of the text is the last line, so the loop ends after it.
        text.remove_prefix(end == std::string_view::npos ? text.size() : end + 1);
        if (first) {
            manifest.version = std::string(line);
            first = false;
            continue;
        }
        const std::size_t equals = line.find('=');
        if (equals == std::string_view::npos) continue;
        const std::string_view key = Trimmed(line.substr(0, equals));
        const std::string_view value = Trimmed(line.substr(equals + 1));
        if (key == "size") size = ParseSize(value);
        if (key == "sha256") hash = ParseHex(value);
    }
    // Comparing the version with itself gives nullopt only when it is not a version. That includes
    // the empty version left by an empty text.
    if (!CompareVersions(manifest.version, manifest.version) || !size || !hash) return std::nullopt;
    manifest.size = *size;
    manifest.sha256 = *hash;
    return manifest;
}

// The signature is checked on the raw text before parsing, so nothing is parsed from bytes that
// were not signed.
std::optional<ReleaseManifest> CheckReleaseManifest(std::string_view text, std::string_view signatureText,
                                                    const MinisignPublicKey& key) {
    const auto signature = ParseMinisignSignature(signatureText);
    if (!signature || !VerifyMinisign(key, *signature, text)) return std::nullopt;
    auto manifest = ParseReleaseManifest(text);
    // The trusted comment must name the manifest's own version. A signature whose comment names
    // another version is refused even when it verifies.
    if (!manifest || !CommentNamesVersion(signature->trustedComment, manifest->version)) return std::nullopt;
    return manifest;
}

std::optional<Sha256> FileSha256(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    // libsodium must initialise successfully before its hash functions are used; a negative result
    // means it could not.
    if (!in || sodium_init() < 0) return std::nullopt;
    crypto_hash_sha256_state state;
    crypto_hash_sha256_init(&state);
    std::vector<char> buffer(1 << 16);
    // The last read is short, so read() reports failure but gcount() is above zero. That block is
    // still hashed, and the eof check then stops the loop.
    while (in.read(buffer.data(), std::streamsize(buffer.size())) || in.gcount() > 0) {
        crypto_hash_sha256_update(&state, reinterpret_cast<const unsigned char*>(buffer.data()),
                                  static_cast<unsigned long long>(in.gcount()));
        if (in.eof()) break;
    }
    // bad() means a read error, not just end of file; a partial hash is not returned.
    if (in.bad()) return std::nullopt;
    Sha256 hash{};
    crypto_hash_sha256_final(&state, hash.data());
    return hash;
}

bool FileMatchesManifest(const std::string& path, const ReleaseManifest& manifest) {
    std::error_code error;
    const auto size = std::filesystem::file_size(path, error);
    if (error || std::int64_t(size) != manifest.size) return false;
    const auto hash = FileSha256(path);
    return hash && *hash == manifest.sha256;
}

}  // namespace zamo
