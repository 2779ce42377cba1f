#pragma once
// What the object storage tests share: a real S3-compatible server on
// 127.0.0.1 that checks signatures, logging every request it gets, and an
// account for its bucket with small multipart sizes.

#include <gtest/gtest.h>

#include <fstream>
#include <string>
#include <vector>

#include "loopback_ftp.h"
#include "net/s3_account.h"
#include "s3_server.h"

namespace zamo::test {

class LoopbackS3Test : public ::testing::Test {
protected:
    explicit LoopbackS3Test(S3ServerOptions options = {}) : server_(Logged(std::move(options), log_)) {}

    S3Account Account(const std::string& prefix = "") const {
        S3Account account;
        account.bucket = server_.options().bucket;
        account.endpoint = server_.endpoint();
        account.pathStyle = true;
        account.region = "cn-test-1";
        account.accessKey = server_.options().accessKey;
        account.secretKey = server_.options().secretKey;
        account.prefix = prefix;
        // Small parts keep multipart files small.
        account.multipartBytes = 100000;
        account.partBytes = 40000;
        return account;
    }
    // The lines of the request log: one JSON object per request the server got.
    std::vector<std::string> LoggedRequests() const {
        std::vector<std::string> lines;
        std::ifstream in(log_.path() / "requests.jsonl");
        for (std::string line; std::getline(in, line);) lines.push_back(line);
        return lines;
    }

    ScratchDir log_;
    ScratchDir local_;
    S3Server server_;

private:
    static S3ServerOptions Logged(S3ServerOptions options, const ScratchDir& log) {
        options.requestLog = (log.path() / "requests.jsonl").string();
        return options;
    }
};

}  // namespace zamo::test
