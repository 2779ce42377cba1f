#pragma once
// A real FTP server on 127.0.0.1 for the tests: pyftpdlib, started in its own
// process on a free port and stopped when the object goes.

#include <string>
#include <vector>

#include "server_process.h"

namespace zamo::test {

struct FtpUser {
    std::string name;
    std::string password;
    // pyftpdlib's permission letters; empty: full rights. "elr" may list and
    // read but not delete or write.
    std::string permissions{};
};

enum class FtpStall {
    None,
    Uploads,    // stops reading an upload's data after its first bytes, and stays silent
    Downloads,  // sends the first bytes of a download, then stays silent
};

struct FtpServerOptions {
    std::string root{};               // every user's home folder
    std::vector<FtpUser> users{};     // each with its permissions in root
    bool tls = false;                 // require explicit TLS (AUTH TLS) with a throw-away certificate
    FtpStall stall = FtpStall::None;
    bool mlsd = true;                 // false: the server answers MLSD with "500 not understood"
    std::string commandLog{};         // a file that gets every command the server receives
    bool dropUploads = false;         // closes an upload's data connection after its first bytes
};

class FtpServer {
public:
    // Starts the server and waits until it accepts connections; a server that
    // cannot start fails the running test.
    explicit FtpServer(FtpServerOptions options);

    int port() const { return process_.port(); }
    std::string host() const;     // "127.0.0.1:<port>"
    std::string address() const;  // "ftp://127.0.0.1:<port>" ("ftps://…" with tls)
    // The throw-away certificate, for FtpOptions::caFile (tls only).
    const std::string& certificate() const { return certificate_; }

private:
    bool tls_ = false;
    std::string certificate_;
    ServerProcess process_;
};

// A loopback port on which nothing listens: a server that is down.
int ClosedPort();

// A loopback port that takes connections and never says a word: a server
// that hangs before its greeting.
class SilentServer {
public:
    SilentServer();
    ~SilentServer();
    SilentServer(const SilentServer&) = delete;
    SilentServer& operator=(const SilentServer&) = delete;

    std::string host() const;     // "127.0.0.1:<port>"
    std::string address() const;  // "ftp://127.0.0.1:<port>"

private:
    int fd_ = -1;
    int port_ = 0;
};

}  // namespace zamo::test
