#pragma once
// Ed25519 signatures in the minisign format, checked with libsodium.
//
// A public key file is an optional "untrusted comment:" line and one base64
// line: "Ed", an 8-byte key id and the 32-byte key. A signature file has four
// lines: an untrusted comment; base64 of the algorithm ("Ed" signs the
// message itself, "ED" its BLAKE2b-512 hash), the key id and the 64-byte
// signature; "trusted comment: " and the comment; base64 of the 64-byte
// signature over the first signature followed by the trusted comment.

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace zamo {

using MinisignKeyId = std::array<std::uint8_t, 8>;

struct MinisignPublicKey {
    MinisignKeyId keyId{};
    std::array<std::uint8_t, 32> key{};
    bool operator==(const MinisignPublicKey&) const = default;
};

struct MinisignSignature {
    bool prehashed = false;  // "ED": the message's BLAKE2b-512 hash was signed
    MinisignKeyId keyId{};
    std::array<std::uint8_t, 64> signature{};
    std::string trustedComment;
    std::array<std::uint8_t, 64> globalSignature{};
    bool operator==(const MinisignSignature&) const = default;
};

// The key of a public key file's text, or of its base64 line alone; nullopt
// for anything else.
std::optional<MinisignPublicKey> ParseMinisignPublicKey(std::string_view text);

// The parts of a signature file's text; nullopt when a line is missing,
// misnamed or of the wrong length.
std::optional<MinisignSignature> ParseMinisignSignature(std::string_view text);

// True when `signature` was made by `key` over `message` and its trusted
// comment is the one signed.
bool VerifyMinisign(const MinisignPublicKey& key, const MinisignSignature& signature, std::string_view message);

}  // namespace zamo
