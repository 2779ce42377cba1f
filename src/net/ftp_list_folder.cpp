/*
 * Lists a remote folder over one session, collecting the received bytes into a single string for
 * ParseListing. On FTP and FTPS it asks for MLSD first and repeats the request with the default
 * listing only when the logged-in server refuses that command. SFTP goes straight to the plain
 * request. Each perform overwrites `failure` with the cause of its result.
 */
#include "net/curl_session.h"
#include "net/ftp_failure.h"
#include "net/ftp_transfer.h"

namespace zamo {

namespace {

std::size_t Collect(char* data, std::size_t size, std::size_t count, void* text) {
    // Returning the full count keeps libcurl from ending the transfer with a write error.
    static_cast<std::string*>(text)->append(data, size * count);
    return size * count;
}

// The server does not know MLSD: "500 not understood" or "502 not implemented".
bool RefusedCommand(const CurlSession& session) {
    const long reply = session.LastReply();
    return reply == 500 || reply == 502;
}

}  // namespace

std::optional<std::vector<ListedEntry>> FtpListFolder(const FtpAccount& account, const std::string& folderPath,
                                                      const FtpOptions& options, FtpFailure* why) {
    FtpFailure ignored;
    FtpFailure& failure = why != nullptr ? *why : ignored;
    failure = FtpFailure::Network;
    CurlSession session(account, options);
    if (!session) return std::nullopt;
    CURL* curl = session.handle();
    std::string text;
    curl_easy_setopt(curl, CURLOPT_WRITEFUNCTION, &Collect);
    curl_easy_setopt(curl, CURLOPT_WRITEDATA, &text);
    // The trailing "/" makes libcurl list the target as a folder instead of fetching it as a file.
    session.Target(folderPath.empty() || folderPath.back() == '/' ? folderPath : folderPath + "/");
    const auto perform = [&] {
        const CURLcode code = session.Perform();
        failure = FtpFailureOf(code, session.LastReply());
        return code;
    };
    if (session.protocol() != FtpProtocol::Sftp) {
        // MLSD sizes are exact and its lines have one form; LIST is the fallback.
        curl_easy_setopt(curl, CURLOPT_CUSTOMREQUEST, "MLSD");
        if (perform() == CURLE_OK) return ParseListing(text);
        // Other failures, such as a missing folder, return at once, and `failure` keeps the cause
        // just found.
        if (!session.LoggedIn() || !RefusedCommand(session)) return std::nullopt;
        // Clearing the custom request restores libcurl's default listing command; the text is
        // emptied so no MLSD output mixes into it.
        curl_easy_setopt(curl, CURLOPT_CUSTOMREQUEST, nullptr);
        text.clear();
    }
    if (perform() != CURLE_OK) return std::nullopt;
    return ParseListing(text);
}

}  // namespace zamo
