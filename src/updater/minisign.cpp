/*
 * Parses minisign public key and signature texts into their fixed-size parts and checks a message
 * with libsodium's Ed25519 verification. Both parsers split the text with Lines, drop trailing
 * empty lines and decode base64 with Decoded, which accepts only an exact byte count.
 * VerifyMinisign takes a key and a signature from these parsers. It matches the key ids, verifies
 * the message or its hash, then verifies the global signature over the signature bytes followed by
 * the trusted comment.
 */
#include "updater/minisign.h"

#include <sodium.h>

#include <cstring>
#include <vector>

namespace zamo {

namespace {

constexpr std::string_view kUntrusted = "untrusted comment:";
constexpr std::string_view kTrusted = "trusted comment: ";

// The lines of `text` without their line ends ("\n" or "\r\n"); a final
// line end does not start another line.
std::vector<std::string_view> Lines(std::string_view text) {
    std::vector<std::string_view> lines;
    while (!text.empty()) {
        // For "a\r\nb\n" the lines are "a" (the \r removed) and "b"; nothing follows the last
        // newline, so the loop stops without adding an empty line.
        const std::size_t end = text.find('\n');
        std::string_view line = text.substr(0, end);
        if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
        lines.push_back(line);
        if (end == std::string_view::npos) break;
        text.remove_prefix(end + 1);
    }
    return lines;
}

// Exactly `size` bytes decoded from standard base64, nothing before or after.
template <std::size_t size>
std::optional<std::array<std::uint8_t, size>> Decoded(std::string_view base64) {
    // One byte of room beyond size: longer input fails either in the decoder or in the length
    // check below.
    std::array<std::uint8_t, size + 1> bytes{};
    std::size_t length = 0;
    const char* end = nullptr;
    // With no characters to ignore, any whitespace or stray character fails, and end must reach
    // the end of the input.
    if (sodium_base642bin(bytes.data(), bytes.size(), base64.data(), base64.size(), nullptr, &length, &end,
                          sodium_base64_VARIANT_ORIGINAL) != 0 ||
        length != size || end != base64.data() + base64.size())
        return std::nullopt;
    std::array<std::uint8_t, size> out{};
    std::memcpy(out.data(), bytes.data(), size);
    return out;
}

bool StartsWith(std::string_view text, std::string_view prefix) { return text.substr(0, prefix.size()) == prefix; }

}  // namespace

std::optional<MinisignPublicKey> ParseMinisignPublicKey(std::string_view text) {
    std::vector<std::string_view> lines = Lines(text);
    // A first line that is not an untrusted comment is kept, so the base64 line can be given
    // alone.
    if (!lines.empty() && StartsWith(lines.front(), kUntrusted)) lines.erase(lines.begin());
    while (!lines.empty() && lines.back().empty()) lines.pop_back();
    if (lines.size() != 1) return std::nullopt;
    // 42 bytes: 2 algorithm bytes, an 8-byte key id and a 32-byte key, copied from offsets 2 and
    // 10.
    const auto bytes = Decoded<42>(lines.front());
    if (!bytes || (*bytes)[0] != 'E' || (*bytes)[1] != 'd') return std::nullopt;
    MinisignPublicKey key;
    std::memcpy(key.keyId.data(), bytes->data() + 2, key.keyId.size());
    std::memcpy(key.key.data(), bytes->data() + 10, key.key.size());
    return key;
}

std::optional<MinisignSignature> ParseMinisignSignature(std::string_view text) {
    std::vector<std::string_view> lines = Lines(text);
    while (!lines.empty() && lines.back().empty()) lines.pop_back();
    if (lines.size() != 4 || !StartsWith(lines[0], kUntrusted) || !StartsWith(lines[2], kTrusted))
        return std::nullopt;
    // 74 bytes: 2 algorithm bytes, an 8-byte key id and a 64-byte signature; the global line is
    // the 64-byte signature alone.
    const auto first = Decoded<74>(lines[1]);
    const auto global = Decoded<64>(lines[3]);
    if (!first || !global || (*first)[0] != 'E') return std::nullopt;
    MinisignSignature signature;
    // A second byte of 'D' means the hash was signed and 'd' the message itself; any other byte is
    // refused.
    if ((*first)[1] == 'D') {
        signature.prehashed = true;
    } else if ((*first)[1] != 'd') {
        return std::nullopt;
    }
    std::memcpy(signature.keyId.data(), first->data() + 2, signature.keyId.size());
    std::memcpy(signature.signature.data(), first->data() + 10, signature.signature.size());
    // The comment is the rest of the line after the prefix, kept as it stands.
    signature.trustedComment = std::string(lines[2].substr(kTrusted.size()));
    signature.globalSignature = *global;
    return signature;
}

bool VerifyMinisign(const MinisignPublicKey& key, const MinisignSignature& signature, std::string_view message) {
    // A signature made with another key id fails before any cryptographic check.
    if (sodium_init() < 0 || signature.keyId != key.keyId) return false;
    const auto* bytes = reinterpret_cast<const unsigned char*>(message.data());
    std::size_t length = message.size();
    std::array<unsigned char, crypto_generichash_BYTES_MAX> hash{};
    if (signature.prehashed) {
        // The hash fills all crypto_generichash_BYTES_MAX bytes, and the signature is then checked
        // against the hash in place of the message.
        crypto_generichash(hash.data(), hash.size(), bytes, length, nullptr, 0);
        bytes = hash.data();
        length = hash.size();
    }
    if (crypto_sign_verify_detached(signature.signature.data(), bytes, length, key.key.data()) != 0) return false;
    // The trusted comment counts only when signed together with the signature.
    std::string signedComment(reinterpret_cast<const char*>(signature.signature.data()), signature.signature.size());
    signedComment += signature.trustedComment;
    return crypto_sign_verify_detached(signature.globalSignature.data(),
                                       reinterpret_cast<const unsigned char*>(signedComment.data()),
                                       signedComment.size(), key.key.data()) == 0;
}

}  // namespace zamo
