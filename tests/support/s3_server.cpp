/*
 * Starts the S3 test server under node with its bucket, key pair and optional fault settings, and
 * reports where it listens and where it stores the bucket. HttpGet is a separate plain client that
 * fetches a URL with libcurl and returns status, content type and body.
 */
#include "s3_server.h"

#include <curl/curl.h>

#include <vector>

namespace zamo::test {

S3Server::S3Server(S3ServerOptions options) : options_(std::move(options)) {
    // s3rver's continuation tokens are DES-encrypted: OpenSSL 3 keeps DES in its legacy provider.
    std::vector<std::string> args{ZAMO_NODE,
                                  "--openssl-legacy-provider",
                                  ZAMO_S3_SERVER_SCRIPT,
                                  "--dir",
                                  process_.workDir(),
                                  "--bucket",
                                  options_.bucket,
                                  "--key",
                                  options_.accessKey + ":" + options_.secretKey};
    // Fault options left at zero or empty add no arguments; e.g. busy 2 adds --busy 2.
    if (!options_.requestLog.empty()) args.insert(args.end(), {"--log", options_.requestLog});
    if (options_.busy > 0) args.insert(args.end(), {"--busy", std::to_string(options_.busy)});
    if (options_.dropPart > 0) args.insert(args.end(), {"--drop-part", std::to_string(options_.dropPart)});
    process_.Start(args);
}

std::string S3Server::endpoint() const { return "http://" + LoopbackHost(process_.port()); }

std::string S3Server::bucketFolder() const { return process_.workDir() + "/" + options_.bucket; }

namespace {

// libcurl write callback: appends each chunk to the string given as WRITEDATA and returns its full
// length, since a shorter return makes libcurl abort the transfer.
std::size_t Keep(char* data, std::size_t size, std::size_t count, void* body) {
    static_cast<std::string*>(body)->append(data, size * count);
    return size * count;
}

}  // namespace

HttpAnswer HttpGet(const std::string& url) {
    HttpAnswer answer;
    CURL* curl = curl_easy_init();
    curl_easy_setopt(curl, CURLOPT_URL, url.c_str());
    curl_easy_setopt(curl, CURLOPT_WRITEFUNCTION, &Keep);
    curl_easy_setopt(curl, CURLOPT_WRITEDATA, &answer.body);
    curl_easy_setopt(curl, CURLOPT_TIMEOUT, 30L);
    // On a failed transfer status stays 0 and contentType empty, while body may still hold
    // whatever arrived first.
    if (curl_easy_perform(curl) == CURLE_OK) {
        curl_easy_getinfo(curl, CURLINFO_RESPONSE_CODE, &answer.status);
        const char* type = nullptr;
        curl_easy_getinfo(curl, CURLINFO_CONTENT_TYPE, &type);
        if (type) answer.contentType = type;
    }
    curl_easy_cleanup(curl);
    return answer;
}

}  // namespace zamo::test
