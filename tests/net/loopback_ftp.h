#pragma once
// What the network tests share: a real FTP server on 127.0.0.1 serving a
// scratch folder, a local scratch folder, and files with known bytes.

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "net/ftp_account.h"
#include "ftp_server.h"
#include "net/ftp_transfer.h"
#include "test_pictures.h"

namespace zamo::test {

inline constexpr const char* kUser = "picture";
inline constexpr const char* kPassword = "s3cret pass";

// Short enough that a fault ends a test quickly, long enough for a busy machine.
inline FtpOptions TestOptions() {
    FtpOptions options;
    options.connectTimeoutSeconds = 10;
    options.stallTimeoutSeconds = 10;
    return options;
}

// `size` bytes that a text-mode transfer would change: line ends of both
// kinds and NUL first, then every byte value.
inline std::string KnownBytes(std::size_t size) {
    std::string bytes = std::string("line\r\nline\n") + '\0' + "\r\r\n";
    for (std::size_t i = bytes.size(); i < size; ++i) bytes += char((i * 7 + i / 256) % 256);
    bytes.resize(size);
    return bytes;
}

class LoopbackFtpTest : public ::testing::Test {
protected:
    explicit LoopbackFtpTest(FtpServerOptions options = {}) : server_(Served(std::move(options), serverRoot_)) {}

    // The own-server account of the test user with the upload settings' directory.
    FtpAccount Account(const std::string& directory = "") const {
        return OwnServerAccount(server_.address(), kUser, kPassword, directory);
    }
    // Where a path relative to the login folder lies on disk.
    std::string OnServer(const std::string& remotePath) const {
        return (serverRoot_.path().string() + "/" + remotePath);
    }
    void PutOnServer(const std::string& remotePath, const std::string& bytes) const {
        std::filesystem::create_directories(std::filesystem::path(OnServer(remotePath)).parent_path());
        WriteText(OnServer(remotePath), bytes);
    }

    ScratchDir serverRoot_;
    ScratchDir local_;
    FtpServer server_;

private:
    static FtpServerOptions Served(FtpServerOptions options, const ScratchDir& root) {
        options.root = root.path().string();
        if (options.users.empty()) options.users = {{kUser, kPassword}};
        return options;
    }
};

}  // namespace zamo::test
