#include "net/curl_session.h"

#include <cstdio>
#include <mutex>

#include "net/known_hosts.h"

namespace zamo {

namespace {

void StartCurlOnce() {
    static std::once_flag started;
    std::call_once(started, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
}

}  // namespace

CurlSession::CurlSession(const FtpAccount& account, const FtpOptions& options)
    : server_(ParseServer(account.server)) {
    StartCurlOnce();
    curl_ = curl_easy_init();
    if (curl_ == nullptr) return;
    curl_easy_setopt(curl_, CURLOPT_ERRORBUFFER, error_.data());
    // Transfers run on worker threads; signals would reach the wrong one.
    curl_easy_setopt(curl_, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(curl_, CURLOPT_PROTOCOLS_STR, "ftp,ftps,sftp");
    curl_easy_setopt(curl_, CURLOPT_USERNAME, account.user.c_str());
    curl_easy_setopt(curl_, CURLOPT_PASSWORD, account.password.c_str());
    curl_easy_setopt(curl_, CURLOPT_CONNECTTIMEOUT, options.connectTimeoutSeconds);
    // libcurl averages the speed over the last few seconds, so a stall ends
    // the transfer a little later than stallTimeoutSeconds after the last byte.
    curl_easy_setopt(curl_, CURLOPT_LOW_SPEED_LIMIT, 1L);
    curl_easy_setopt(curl_, CURLOPT_LOW_SPEED_TIME, options.stallTimeoutSeconds);
    // A server that stops answering on the control connection is a stall too.
    curl_easy_setopt(curl_, CURLOPT_SERVER_RESPONSE_TIMEOUT, options.stallTimeoutSeconds);
    curl_easy_setopt(curl_, CURLOPT_PREREQFUNCTION, &CurlSession::OnLoggedIn);
    curl_easy_setopt(curl_, CURLOPT_PREREQDATA, this);
    if (options.abandon) {
        abandon_ = options.abandon;
        curl_easy_setopt(curl_, CURLOPT_XFERINFOFUNCTION, &CurlSession::OnProgress);
        curl_easy_setopt(curl_, CURLOPT_XFERINFODATA, abandon_.get());
        curl_easy_setopt(curl_, CURLOPT_NOPROGRESS, 0L);
    }
    switch (server_.protocol) {
    case FtpProtocol::Ftps:
        curl_easy_setopt(curl_, CURLOPT_USE_SSL, long(CURLUSESSL_ALL));
        // The system's authorities stay in use through the built-in CA path.
        if (!options.caFile.empty()) curl_easy_setopt(curl_, CURLOPT_CAINFO, options.caFile.c_str());
        [[fallthrough]];
    case FtpProtocol::Ftp:
        // Servers that need it take UTF-8 names after this; the "*" lets others refuse it.
        Quote("*OPTS UTF8 ON");
        break;
    case FtpProtocol::Sftp: {
        knownHosts_ = KnownHostsFile();
        TrustHostsOnFirstUse(curl_, knownHosts_);
        break;
    }
    }
}

CurlSession::~CurlSession() {
    if (curl_ != nullptr) curl_easy_cleanup(curl_);
    curl_slist_free_all(quotes_);
}

void CurlSession::Target(const std::string& remotePath) {
    curl_easy_setopt(curl_, CURLOPT_URL, RemoteUrl(server_, remotePath).c_str());
}

void CurlSession::Quote(const std::string& command) {
    quotes_ = curl_slist_append(quotes_, command.c_str());
    curl_easy_setopt(curl_, CURLOPT_QUOTE, quotes_);
}

CURLcode CurlSession::Perform() {
    loggedIn_ = false;
    error_[0] = '\0';
    const CURLcode code = curl_easy_perform(curl_);
    // Some failures leave the buffer empty; the code's own text says enough then.
    if (code != CURLE_OK && error_[0] == '\0')
        std::snprintf(error_.data(), error_.size(), "%s", curl_easy_strerror(code));
    return code;
}

long CurlSession::LastReply() const {
    long reply = 0;
    curl_easy_getinfo(curl_, CURLINFO_RESPONSE_CODE, &reply);
    return reply;
}

// libcurl calls this once the login is done, before the first command of the request.
int CurlSession::OnLoggedIn(void* self, char*, char*, int, int) {
    static_cast<CurlSession*>(self)->loggedIn_ = true;
    return CURL_PREREQFUNC_OK;
}

// Called while connecting and transferring; a non-zero answer ends the request.
int CurlSession::OnProgress(void* abandon, curl_off_t, curl_off_t, curl_off_t, curl_off_t) {
    return static_cast<const std::atomic<bool>*>(abandon)->load() ? 1 : 0;
}

}  // namespace zamo
