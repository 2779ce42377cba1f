/*
 * Hashes bytes with OpenSSL's SHA256 and writes the 32-byte digest as 64 lowercase hex digits.
 */
#include "net/sha256_hex.h"

#include <openssl/sha.h>

namespace zamo {

std::string Sha256Hex(std::string_view bytes) {
    unsigned char digest[SHA256_DIGEST_LENGTH];
    SHA256(reinterpret_cast<const unsigned char*>(bytes.data()), bytes.size(), digest);
    static const char* hex = "0123456789abcdef";
    std::string out;
    for (unsigned char b : digest) {
        // High nibble first, so byte 0xa5 gives "a5".
        out += hex[b >> 4];
        out += hex[b & 15];
    }
    return out;
}

}  // namespace zamo
