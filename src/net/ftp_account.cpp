#include "ftp_account.h"

#include <array>

namespace zamo {

std::string WithoutTrailingSlash(std::string text) {
    if (!text.empty() && text.back() == '/') text.pop_back();
    return text;
}

std::string WebBaseOf(const std::string& server) {
    // Secure schemes are longer than "ftp://"; the host after them is what the web sees.
    for (const char* scheme : {"ftps://", "sftp://"}) {
        if (server.rfind(scheme, 0) == 0) return "http://" + server.substr(std::char_traits<char>::length(scheme));
    }
    // Anything else loses its first six characters, meant to be "ftp://".
    return "http://" + (server.size() > 6 ? server.substr(6) : std::string());
}

void SplitDirectory(const std::string& directory, std::string& root, std::string& folder) {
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
    std::strftime(text.data(), text.size(), "%y%m%d%H%M%S_", &local);
    return text.data();
}

std::string RemoteName(const FtpAccount& account, const std::string& prefix, const std::string& fileName) {
    return account.root + account.folder + "/" + prefix + fileName;
}

std::string WebAddress(const FtpAccount& account, const std::string& prefix, const std::string& fileName) {
    if (account.folder.empty()) return account.webBase + "/" + prefix + fileName;
    return account.webBase + "/" + account.folder + "/" + prefix + fileName;
}

}  // namespace zamo
