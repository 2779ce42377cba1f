#pragma once
// Where uploads go: the account record, the upload settings' reading of an
// own server, and the remote names and web addresses of uploaded pictures.

#include <ctime>
#include <optional>
#include <string>

namespace zamo {

struct FtpAccount {
    std::string server;    // "ftp://host[:port]" ("ftps://", "sftp://" for secure transfers)
    std::string user;
    std::string password;
    std::string webBase;   // "http://host", no trailing "/"
    std::string root;      // path prefix outside the web space; ends in "/" or is empty
    std::string folder;    // web-visible folder below root, no leading or trailing "/"; may be empty

    bool operator==(const FtpAccount&) const = default;
};

// Why `directory` cannot be an upload directory, or nothing when it can: a
// ".." segment would be resolved away by the transfer library, so files would
// land elsewhere than their web addresses say.
std::optional<std::string> FtpDirError(const std::string& directory);

// The text without its last character when that is "/" (one at most).
std::string WithoutTrailingSlash(std::string text);

// The web base of a server address: "http://" and the host after the scheme,
// without any "user:password@" the address carries.
std::string WebBaseOf(const std::string& server);

// Splits a directory at its last "/": root up to and including it, folder after it.
void SplitDirectory(const std::string& directory, std::string& root, std::string& folder);

// The own server as the upload settings confirm it: one trailing "/" dropped
// from the server and from the directory, the directory split into root and
// folder.
FtpAccount OwnServerAccount(const std::string& server, const std::string& user,
                            const std::string& password, const std::string& directory);

// "YYMMDDHHMMSS_" of the local time `t`.
std::string TimeStampPrefix(std::time_t t);

// root + folder + "/" + prefix + fileName.
std::string RemoteName(const FtpAccount& account, const std::string& prefix, const std::string& fileName);
// webBase + "/" + folder + "/" + prefix + fileName, without the folder part
// when it is empty; the part after webBase percent-encoded (PercentEncodedPath).
std::string WebAddress(const FtpAccount& account, const std::string& prefix, const std::string& fileName);

}  // namespace zamo
