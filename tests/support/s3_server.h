#pragma once
// A real S3-compatible server on 127.0.0.1 for the tests: s3rver behind a
// layer that checks every Signature Version 4 signature, started in its own
// process (tests/s3server/serve.js) on a free port with one bucket.

#include <string>

#include "server_process.h"

namespace zamo::test {

struct S3ServerOptions {
    std::string bucket = "pics";
    std::string accessKey = "ZAMOTESTKEY";
    std::string secretKey = "zamo-secret-7f3a9c";
    std::string requestLog{};  // a file that gets every request as a JSON line
    int busy = 0;              // the first this many requests are answered 503 SlowDown
    int dropPart = 0;          // the connection of this part's PUT is closed unanswered
};

class S3Server {
public:
    // Starts the server; a server that cannot start fails the running test.
    explicit S3Server(S3ServerOptions options = {});

    std::string endpoint() const;  // "http://127.0.0.1:<port>"
    const S3ServerOptions& options() const { return options_; }
    // The folders in which the server keeps the bucket's objects and its unfinished multipart uploads.
    std::string bucketFolder() const;

private:
    S3ServerOptions options_;
    ServerProcess process_;
};

struct HttpAnswer {
    long status = 0;
    std::string contentType;
    std::string body;
};

// A plain unsigned GET of `url`, as a browser opening the page's address makes it.
HttpAnswer HttpGet(const std::string& url);

}  // namespace zamo::test
