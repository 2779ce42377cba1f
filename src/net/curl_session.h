#pragma once
// One libcurl handle set up the way every transfer here needs it: the
// account's login, timeouts, the protocols allowed, TLS for "ftps://" and
// known hosts for "sftp://". The connection lives as long as the session.

#include <curl/curl.h>

#include <array>
#include <atomic>
#include <memory>
#include <string>

#include "net/ftp_account.h"
#include "net/ftp_transfer.h"
#include "net/remote_url.h"

namespace zamo {

class CurlSession {
public:
    CurlSession(const FtpAccount& account, const FtpOptions& options);
    ~CurlSession();
    CurlSession(const CurlSession&) = delete;
    CurlSession& operator=(const CurlSession&) = delete;

    // False when libcurl could not make a handle; nothing else may be called then.
    explicit operator bool() const { return curl_ != nullptr; }
    CURL* handle() const { return curl_; }
    FtpProtocol protocol() const { return server_.protocol; }

    // Points the session at a path relative to the login folder ("/…" is absolute).
    void Target(const std::string& remotePath);
    // A command the server gets right after the login, before any change of folder.
    void Quote(const std::string& command);

    CURLcode Perform();
    // The last perform got through connecting and logging in.
    bool LoggedIn() const { return loggedIn_; }
    // The server's last reply code; 0 when there was none.
    long LastReply() const;
    std::string Error() const { return error_.data(); }

private:
    static int OnLoggedIn(void* self, char*, char*, int, int);
    static int OnProgress(void* abandon, curl_off_t, curl_off_t, curl_off_t, curl_off_t);

    CURL* curl_ = nullptr;
    ServerAddress server_;
    curl_slist* quotes_ = nullptr;
    std::string knownHosts_;
    std::shared_ptr<const std::atomic<bool>> abandon_;
    bool loggedIn_ = false;
    std::array<char, CURL_ERROR_SIZE> error_{};
};

}  // namespace zamo
