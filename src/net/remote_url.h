#pragma once
// How a server address and a remote path become the URL libcurl is given.

#include <string>

namespace zamo {

enum class FtpProtocol {
    Ftp,   // "ftp://" or no scheme
    Ftps,  // "ftps://": plain FTP that must switch to TLS (AUTH TLS) before logging in
    Sftp,  // "sftp://": SSH
};

struct ServerAddress {
    FtpProtocol protocol = FtpProtocol::Ftp;
    std::string authority;  // "host[:port]", without any "user:password@"
};

// Reads "ftp://host[:port]", "ftps://…", "sftp://…" or a bare "host[:port]";
// anything after the authority is ignored.
ServerAddress ParseServer(const std::string& server);

// The URL of `remotePath` on the server. The path is relative to the login
// folder unless it begins with "/"; every segment is percent-encoded. A path
// ending in "/" names a folder.
std::string RemoteUrl(const ServerAddress& server, const std::string& remotePath);

}  // namespace zamo
