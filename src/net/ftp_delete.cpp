#include "net/curl_session.h"
#include "net/ftp_transfer.h"

namespace zamo {

namespace {

// The SFTP "rm" command with the path quoted for libcurl's command parser.
// libcurl reads "/~/" as the login folder only in unquoted paths, and a
// quoted one is needed for spaces; SFTP takes a relative path from the login
// folder anyway, so the path goes as it is.
std::string SftpRemove(const std::string& remotePath) {
    std::string quoted = "rm \"";
    for (const char c : remotePath) {
        if (c == '"' || c == '\\') quoted += '\\';
        quoted += c;
    }
    return quoted + "\"";
}

}  // namespace

bool FtpDelete(const FtpAccount& account, const std::string& remotePath, const FtpOptions& options) {
    // A line break would end the command and start another one.
    if (remotePath.find_first_of("\r\n") != std::string::npos) return false;
    CurlSession session(account, options);
    if (!session) return false;
    session.Quote(session.protocol() == FtpProtocol::Sftp ? SftpRemove(remotePath) : "DELE " + remotePath);
    // The command runs in the login folder; the request itself fetches nothing.
    session.Target("");
    curl_easy_setopt(session.handle(), CURLOPT_NOBODY, 1L);
    return session.Perform() == CURLE_OK;
}

}  // namespace zamo
