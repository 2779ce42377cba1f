#pragma once
// A real SFTP server on 127.0.0.1 for the tests: paramiko in its own process
// with a throw-away RSA host key and password logins, serving one folder.

#include <string>
#include <vector>

#include "ftp_server.h"
#include "server_process.h"

namespace zamo::test {

struct SftpServerOptions {
    std::string root{};            // every user's home folder, "/" to the client
    std::vector<FtpUser> users{};  // full rights in root
    int port = 0;                  // 0: any free port
};

class SftpServer {
public:
    // Starts the server and waits until it accepts connections; a server that
    // cannot start fails the running test.
    explicit SftpServer(SftpServerOptions options);

    int port() const { return process_.port(); }
    std::string address() const;  // "sftp://127.0.0.1:<port>"
    // The host key as known_hosts holds it: "ssh-rsa <base64>". Every start makes a new one.
    std::string hostKey() const;

private:
    ServerProcess process_;
};

}  // namespace zamo::test
