#pragma once
// A key pair made with the minisign program in a folder of the test's own,
// and releases signed with it: ver.ini beside its signature, as the release
// script writes them.

#include <sodium.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "updater/minisign.h"

namespace zamo::test {

class ReleaseSigner {
public:
    // Makes folder/minisign.pub and folder/minisign.key (no password); ok() tells whether minisign did.
    explicit ReleaseSigner(const std::string& folder)
        : pub_(folder + "/minisign.pub"), secret_(folder + "/minisign.key") {
        std::filesystem::create_directories(folder);
        ok_ = Run("minisign -G -W -p " + Quoted(pub_) + " -s " + Quoted(secret_));
    }

    bool ok() const { return ok_ && key().has_value(); }
    const std::string& publicKeyPath() const { return pub_; }
    const std::string& secretKeyPath() const { return secret_; }
    std::string publicKeyText() const { return Read(pub_); }
    std::optional<MinisignPublicKey> key() const { return ParseMinisignPublicKey(publicKeyText()); }

    // Signs `file` into `file`.minisig with `trustedComment`; `legacy` signs
    // the bytes themselves instead of their hash.
    bool Sign(const std::string& file, const std::string& trustedComment, bool legacy = false) const {
        return Run("minisign -S" + std::string(legacy ? " -l" : "") + " -s " + Quoted(secret_) + " -m " +
                   Quoted(file) + " -x " + Quoted(file + ".minisig") + " -t " + Quoted(trustedComment));
    }

    static std::string Read(const std::string& path) {
        std::ifstream in(path, std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    }
    static void Write(const std::string& path, const std::string& bytes) {
        std::filesystem::create_directories(std::filesystem::path(path).parent_path());
        std::ofstream(path, std::ios::binary) << bytes;
    }

    // "version\nsize=N\nsha256=HEX\n" of `archive`, hashed here with libsodium.
    static std::string ManifestFor(const std::string& version, const std::string& archive) {
        unsigned char hash[crypto_hash_sha256_BYTES];
        crypto_hash_sha256(hash, reinterpret_cast<const unsigned char*>(archive.data()), archive.size());
        char hex[2 * crypto_hash_sha256_BYTES + 1];
        sodium_bin2hex(hex, sizeof hex, hash, sizeof hash);
        return version + "\nsize=" + std::to_string(archive.size()) + "\nsha256=" + hex + "\n";
    }

    // Writes folder/ver.ini with `manifest` and signs it with the version in the trusted comment.
    bool Publish(const std::string& folder, const std::string& manifest, const std::string& comment) const {
        Write(folder + "/ver.ini", manifest);
        return Sign(folder + "/ver.ini", comment);
    }

private:
    static std::string Quoted(const std::string& text) { return "'" + text + "'"; }
    static bool Run(const std::string& command) { return std::system((command + " >/dev/null 2>&1").c_str()) == 0; }

    std::string pub_;
    std::string secret_;
    bool ok_ = false;
};

}  // namespace zamo::test
