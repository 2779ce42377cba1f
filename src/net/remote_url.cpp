#include "net/remote_url.h"

#include <algorithm>
#include <cctype>

#include "net/url_path.h"

namespace zamo {

ServerAddress ParseServer(const std::string& server) {
    ServerAddress address;
    std::string rest = server;
    const std::size_t scheme = server.find("://");
    if (scheme != std::string::npos) {
        std::string name = server.substr(0, scheme);
        std::transform(name.begin(), name.end(), name.begin(), [](unsigned char c) { return char(std::tolower(c)); });
        if (name == "ftps") address.protocol = FtpProtocol::Ftps;
        if (name == "sftp") address.protocol = FtpProtocol::Sftp;
        rest = server.substr(scheme + 3);
    }
    address.authority = rest.substr(0, rest.find('/'));
    // The login goes to the transfer library apart from the address, so that
    // no URL, message or log line carries a password.
    const std::size_t at = address.authority.rfind('@');
    if (at != std::string::npos) address.authority.erase(0, at + 1);
    return address;
}

std::string RemoteUrl(const ServerAddress& server, const std::string& remotePath) {
    const bool absolute = !remotePath.empty() && remotePath.front() == '/';
    const std::string path = PercentEncodedPath(absolute ? remotePath.substr(1) : remotePath);
    if (server.protocol == FtpProtocol::Sftp) {
        // SFTP URL paths are absolute; "/~/" is the login folder.
        return "sftp://" + server.authority + (absolute ? "/" : "/~/") + path;
    }
    // An FTP URL path is relative to the login folder; "%2F" first makes it absolute.
    return "ftp://" + server.authority + "/" + (absolute ? "%2F" : "") + path;
}

}  // namespace zamo
