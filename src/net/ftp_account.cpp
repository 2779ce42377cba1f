/*
 * Turns the upload settings into an account record and derives remote names and web addresses from
 * it. OwnServerAccount drops one trailing slash from the server and the directory, takes the web
 * base from the server through WebBaseOf and splits the directory into root and folder. RemoteName
 * and WebAddress both join the folder to a prefix from TimeStampPrefix, so a caller takes the
 * prefix once and passes the same one to both. FtpDirError checks root plus folder before any
 * connection is made.
 */
#include "net/ftp_account.h"

#include <algorithm>
#include <array>

#include "net/url_path.h"

namespace zamo {

std::string WithoutTrailingSlash(std::string text) {
    if (!text.empty() && text.back() == '/') text.pop_back();
    return text;
}

std::optional<std::string> FtpDirError(const std::string& directory) {
    std::size_t start = 0;
    // The condition uses "<=" so the last segment, after the final separator, is checked too: for
    // "a/.." the segments are "a" (0 to 1), then ".." (2 to 4), which is refused; "\\" separates
    // segments as well as "/".
    while (start <= directory.size()) {
        const std::size_t end = std::min(directory.find_first_of("/\\", start), directory.size());
        // Only a whole segment of exactly ".." is refused, so "..a" or "a.." pass.
        if (directory.compare(start, end - start, "..") == 0) return std::string("FTP目录中不能有“..”");
        start = end + 1;
    }
    return std::nullopt;
}

std::string WebBaseOf(const std::string& server) {
    std::string rest;
    bool schemeFound = false;
    // Secure schemes are longer than "ftp://"; the host after them is what the web sees.
    for (const char* scheme : {"ftps://", "sftp://"}) {
        if (server.rfind(scheme, 0) == 0) {
            rest = server.substr(std::char_traits<char>::length(scheme));
            schemeFound = true;
        }
    }
    // Anything else loses its first six characters, meant to be "ftp://".
    if (!schemeFound) rest = server.size() > 6 ? server.substr(6) : std::string();
    // A login written into the address is never part of a web address.
    const std::size_t at = rest.substr(0, rest.find('/')).rfind('@');
    // The "@" is sought only before the first "/", taking the last one there: "u:p@host/dir"
    // becomes "host/dir", while an "@" later in the path stays.
    if (at != std::string::npos) rest.erase(0, at + 1);
    return "http://" + rest;
}

void SplitDirectory(const std::string& directory, std::string& root, std::string& folder) {
    // "wwwroot/pics" gives root "wwwroot/" and folder "pics"; "pics" gives an empty root and
    // folder "pics".
    const std::size_t slash = directory.rfind('/');
    if (slash == std::string::npos) {
        root.clear();
        folder = directory;
        return;
    }
    root = directory.substr(0, slash + 1);
    folder = directory.substr(slash + 1);
}

FtpAccount OwnServerAccount(const std::string& server, const std::string& user, const std::string& password,
                            const std::string& directory) {
    FtpAccount account;
    account.server = WithoutTrailingSlash(server);
    account.user = user;
    account.password = password;
    account.webBase = WebBaseOf(account.server);
    SplitDirectory(WithoutTrailingSlash(directory), account.root, account.folder);
    return account;
}

std::string TimeStampPrefix(std::time_t t) {
    std::tm local{};
    localtime_r(&t, &local);
    std::array<char, 32> text{};
    // The prefix is 13 characters, well inside the 32-byte buffer.
    std::strftime(text.data(), text.size(), "%y%m%d%H%M%S_", &local);
    return text.data();
}

std::string RemoteName(const FtpAccount& account, const std::string& prefix, const std::string& fileName) {
    return account.root + account.folder + "/" + prefix + fileName;
}

std::string WebAddress(const FtpAccount& account, const std::string& prefix, const std::string& fileName) {
    // Root is left out here because it lies outside the web space, while RemoteName keeps it.
    const std::string path = account.folder.empty() ? prefix + fileName : account.folder + "/" + prefix + fileName;
    return account.webBase + "/" + PercentEncodedPath(path);
}

}  // namespace zamo
