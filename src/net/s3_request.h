#pragma once
// One request to an S3-compatible service, signed with AWS Signature Version
// 4 by libcurl's own signer. The payload's SHA-256 is computed from the bytes
// sent and always travels in x-amz-content-sha256, which some services
// require. Answers that ask to slow down (500, 503, "SlowDown") are retried
// after a growing pause.

#include <curl/curl.h>

#include <string>
#include <vector>

#include "net/ftp_transfer.h"
#include "net/s3_account.h"

namespace zamo {

struct S3Call {
    std::string method = "GET";  // GET, PUT, POST or DELETE
    std::string url;             // with a query written by S3Query
    std::string body;
    std::vector<std::string> headers;  // "Name: value", signed with the rest
};

struct S3Reply {
    CURLcode code = CURLE_OK;
    long status = 0;
    std::string body;
    std::string etag;   // the ETag header of the answer
    std::string error;  // the transfer library's message, or the service's code and message

    bool Ok() const { return code == CURLE_OK && status >= 200 && status < 300; }
    // The service refused the credentials or what they may do.
    bool Refused() const { return code == CURLE_OK && status == 403; }
    // No connection, or it broke or stalled.
    bool ConnectionFailed() const;
};

// A connection to the service, reused by the requests of one operation.
class S3Connection {
public:
    static constexpr int kAttempts = 4;

    S3Connection(const S3Account& account, const FtpOptions& options);
    ~S3Connection();
    S3Connection(const S3Connection&) = delete;
    S3Connection& operator=(const S3Connection&) = delete;

    explicit operator bool() const { return curl_ != nullptr; }
    S3Reply Send(const S3Call& call);

private:
    S3Reply SendOnce(const S3Call& call);
    bool Abandoned() const;

    CURL* curl_ = nullptr;
    // Copies, not references: callers pass temporaries.
    const S3Account account_;
    const FtpOptions options_;
};

// The value of the first <tag>…</tag> in `xml`, entities decoded; empty when there is none.
std::string XmlElementText(const std::string& xml, const std::string& tag, std::size_t* from = nullptr);

}  // namespace zamo
