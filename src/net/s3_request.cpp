/*
 * Builds and sends single S3 requests through one reusable libcurl handle, signed with libcurl's
 * SigV4 support. Send wraps SendOnce in a retry loop for busy answers. SendOnce resets the handle
 * and sets the transfer, signing and header options. It streams the body out through ReadBody and
 * collects the reply through KeepReply and KeepEtag. The abandon flag in the options is checked
 * between retries and, through OnProgress, during a transfer; XmlElementText pulls codes and
 * messages out of the service's XML replies.
 */
#include "net/s3_request.h"

#include <strings.h>
#include <algorithm>
#include <array>
#include <chrono>
#include <cstring>
#include <mutex>
#include <thread>

#include "net/sha256_hex.h"

namespace zamo {
namespace {

// Read position in a request body; the body is only referenced, so the S3Call must stay alive
// until curl_easy_perform returns.
struct Upload {
    const std::string& body;
    std::size_t sent = 0;
};

std::size_t ReadBody(char* buffer, std::size_t size, std::size_t count, void* data) {
    auto* upload = static_cast<Upload*>(data);
    // Copies as much of the unsent rest as fits in libcurl's buffer; once sent reaches the body
    // size this returns 0, which tells libcurl the upload is complete. A 10-byte body with a 16 KB
    // buffer goes out in one call, then 0.
    const std::size_t n = std::min(size * count, upload->body.size() - upload->sent);
    std::memcpy(buffer, upload->body.data() + upload->sent, n);
    upload->sent += n;
    return n;
}

std::size_t KeepReply(char* data, std::size_t size, std::size_t count, void* reply) {
    // Returning the full size lets the transfer go on; any other count makes libcurl abort it.
    static_cast<std::string*>(reply)->append(data, size * count);
    return size * count;
}

// Called once per header line, the status line included. A line is taken only if it starts with
// "etag:" in any case and is longer than that. Leading spaces are cut, and so are trailing spaces,
// CR and LF, so 'ETag: "abc"\r\n' keeps '"abc"' with its quotes; a later ETag line overwrites an
// earlier one.
std::size_t KeepEtag(char* data, std::size_t size, std::size_t count, void* etag) {
    const std::string_view line(data, size * count);
    constexpr std::string_view name = "etag:";
    if (line.size() > name.size() && strncasecmp(line.data(), name.data(), name.size()) == 0) {
        const std::size_t start = line.find_first_not_of(' ', name.size());
        const std::size_t end = line.find_last_not_of(" \r\n");
        if (start != std::string_view::npos && end >= start)
            *static_cast<std::string*>(etag) = std::string(line.substr(start, end - start + 1));
    }
    return size * count;
}

// A non-zero return makes libcurl abort the running transfer, so setting the abandon flag stops a
// request mid-way, not only between retries.
int OnProgress(void* abandon, curl_off_t, curl_off_t, curl_off_t, curl_off_t) {
    return static_cast<const std::atomic<bool>*>(abandon)->load() ? 1 : 0;
}

// Only a completed exchange can be busy; a transport error is never retried here.
bool Busy(const S3Reply& reply) {
    return reply.code == CURLE_OK &&
           (reply.status == 500 || reply.status == 503 || XmlElementText(reply.body, "Code") == "SlowDown");
}

std::string DecodedEntities(const std::string& text) {
    static const std::pair<const char*, char> entities[] = {
        {"&amp;", '&'}, {"&lt;", '<'}, {"&gt;", '>'}, {"&quot;", '"'}, {"&apos;", '\''}};
    std::string out;
    // One left-to-right pass: decoded output is not scanned again, so "&amp;lt;" becomes "&lt;",
    // and entities outside the table, such as numeric ones, are copied unchanged.
    for (std::size_t i = 0; i < text.size();) {
        bool decoded = false;
        for (const auto& [name, c] : entities) {
            if (text.compare(i, std::strlen(name), name) == 0) {
                out += c;
                i += std::strlen(name);
                decoded = true;
                break;
            }
        }
        if (!decoded) out += text[i++];
    }
    return out;
}

}  // namespace

// An abort through the abandon flag is not in this list, so it does not count as a connection
// failure.
bool S3Reply::ConnectionFailed() const {
    switch (code) {
        case CURLE_COULDNT_RESOLVE_HOST:
        case CURLE_COULDNT_CONNECT:
        case CURLE_OPERATION_TIMEDOUT:
        case CURLE_SEND_ERROR:
        case CURLE_RECV_ERROR:
        case CURLE_GOT_NOTHING:
        case CURLE_PARTIAL_FILE:
        case CURLE_SSL_CONNECT_ERROR:
            return true;
        default:
            return false;
    }
}

// Only the bare form <tag> matches, not one with attributes. When `from` is given, the search
// starts there and `from` is moved past the closing tag, so repeated calls walk successive
// elements; on no match it is left unchanged.
std::string XmlElementText(const std::string& xml, const std::string& tag, std::size_t* from) {
    const std::string open = "<" + tag + ">", close = "</" + tag + ">";
    const std::size_t start = xml.find(open, from ? *from : 0);
    if (start == std::string::npos) return {};
    const std::size_t end = xml.find(close, start + open.size());
    if (end == std::string::npos) return {};
    if (from) *from = end + close.size();
    return DecodedEntities(xml.substr(start + open.size(), end - start - open.size()));
}

S3Connection::S3Connection(const S3Account& account, const FtpOptions& options) : account_(account), options_(options) {
    static std::once_flag started;
    // curl_global_init is not thread-safe, so it runs once per process however many connections
    // are made; a failed curl_easy_init leaves curl_ null, which operator bool reports.
    std::call_once(started, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
    curl_ = curl_easy_init();
}

S3Connection::~S3Connection() {
    if (curl_ != nullptr) curl_easy_cleanup(curl_);
}

bool S3Connection::Abandoned() const { return options_.abandon && options_.abandon->load(); }

S3Reply S3Connection::Send(const S3Call& call) {
    S3Reply reply = SendOnce(call);
    auto pause = std::chrono::milliseconds(250);
    // At most kAttempts sends in all: with 4 the pauses are 250, 500 and 1000 ms, and the last
    // busy reply is returned as it is.
    for (int attempt = 1; attempt < kAttempts && Busy(reply) && !Abandoned(); ++attempt) {
        // Sleep in short steps so that a closing window need not wait out the pause.
        const auto until = std::chrono::steady_clock::now() + pause;
        while (std::chrono::steady_clock::now() < until && !Abandoned())
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
        pause *= 2;
        reply = SendOnce(call);
    }
    return reply;
}

S3Reply S3Connection::SendOnce(const S3Call& call) {
    S3Reply reply;
    std::array<char, CURL_ERROR_SIZE> error{};
    // Reset clears the previous request's options, such as a PUT's upload flag, while the handle
    // keeps its open connections for reuse.
    curl_easy_reset(curl_);
    curl_easy_setopt(curl_, CURLOPT_ERRORBUFFER, error.data());
    // Timeouts must not rely on signals when requests run on threads other than the main one.
    curl_easy_setopt(curl_, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(curl_, CURLOPT_PROTOCOLS_STR, "http,https");
    curl_easy_setopt(curl_, CURLOPT_URL, call.url.c_str());
    // The key's "." segments are refused before; the path goes out exactly as signed.
    curl_easy_setopt(curl_, CURLOPT_PATH_AS_IS, 1L);
    curl_easy_setopt(curl_, CURLOPT_CONNECTTIMEOUT, options_.connectTimeoutSeconds);
    // Fewer than 1 byte per second for stallTimeoutSeconds counts as a stall and ends the transfer
    // as a timeout.
    curl_easy_setopt(curl_, CURLOPT_LOW_SPEED_LIMIT, 1L);
    curl_easy_setopt(curl_, CURLOPT_LOW_SPEED_TIME, options_.stallTimeoutSeconds);
    if (!options_.caFile.empty()) curl_easy_setopt(curl_, CURLOPT_CAINFO, options_.caFile.c_str());
    if (options_.abandon) {
        curl_easy_setopt(curl_, CURLOPT_XFERINFOFUNCTION, &OnProgress);
        curl_easy_setopt(curl_, CURLOPT_XFERINFODATA, options_.abandon.get());
        curl_easy_setopt(curl_, CURLOPT_NOPROGRESS, 0L);
    }
    // The signer takes provider1:provider2:region:service; region eu-west-1 gives
    // "aws:amz:eu-west-1:s3".
    const std::string provider = "aws:amz:" + account_.region + ":s3";
    curl_easy_setopt(curl_, CURLOPT_AWS_SIGV4, provider.c_str());
    curl_easy_setopt(curl_, CURLOPT_USERNAME, account_.accessKey.c_str());
    curl_easy_setopt(curl_, CURLOPT_PASSWORD, account_.secretKey.c_str());

    curl_slist* headers = nullptr;
    for (const std::string& header : call.headers) headers = curl_slist_append(headers, header.c_str());
    // The hash is of the exact bytes sent; a GET or DELETE hashes the empty body.
    headers = curl_slist_append(headers, ("x-amz-content-sha256: " + Sha256Hex(call.body)).c_str());
    if (!account_.sessionToken.empty())
        headers = curl_slist_append(headers, ("x-amz-security-token: " + account_.sessionToken).c_str());
    curl_easy_setopt(curl_, CURLOPT_HTTPHEADER, headers);

    Upload upload{call.body};
    if (call.method == "PUT") {
        curl_easy_setopt(curl_, CURLOPT_UPLOAD, 1L);
        curl_easy_setopt(curl_, CURLOPT_READFUNCTION, &ReadBody);
        curl_easy_setopt(curl_, CURLOPT_READDATA, &upload);
        // With the size known, libcurl sends a Content-Length rather than chunked encoding.
        curl_easy_setopt(curl_, CURLOPT_INFILESIZE_LARGE, curl_off_t(call.body.size()));
    } else if (call.method == "POST") {
        // libcurl does not copy POSTFIELDS, so call.body must stay alive until the transfer ends.
        curl_easy_setopt(curl_, CURLOPT_POSTFIELDS, call.body.c_str());
        curl_easy_setopt(curl_, CURLOPT_POSTFIELDSIZE_LARGE, curl_off_t(call.body.size()));
    } else if (call.method != "GET") {
        // DELETE and any other method go out by name with no body.
        curl_easy_setopt(curl_, CURLOPT_CUSTOMREQUEST, call.method.c_str());
    }
    curl_easy_setopt(curl_, CURLOPT_WRITEFUNCTION, &KeepReply);
    curl_easy_setopt(curl_, CURLOPT_WRITEDATA, &reply.body);
    curl_easy_setopt(curl_, CURLOPT_HEADERFUNCTION, &KeepEtag);
    curl_easy_setopt(curl_, CURLOPT_HEADERDATA, &reply.etag);

    reply.code = curl_easy_perform(curl_);
    curl_easy_getinfo(curl_, CURLINFO_RESPONSE_CODE, &reply.status);
    // The handle lives on for the next request, so it must stop pointing at the header list before
    // the list is freed.
    curl_easy_setopt(curl_, CURLOPT_HTTPHEADER, nullptr);
    curl_slist_free_all(headers);
    if (reply.code != CURLE_OK) {
        // The detailed text libcurl wrote to the error buffer is preferred; the generic text for
        // the code is the fallback.
        reply.error = error[0] != '\0' ? error.data() : curl_easy_strerror(reply.code);
    } else if (!reply.Ok()) {
        const std::string code = XmlElementText(reply.body, "Code");
        const std::string message = XmlElementText(reply.body, "Message");
        // Status 403 with Code AccessDenied and Message Access Denied gives "HTTP 403
        // AccessDenied: Access Denied"; parts missing from the body are left out.
        reply.error = "HTTP " + std::to_string(reply.status) + (code.empty() ? "" : " " + code) +
                      (message.empty() ? "" : ": " + message);
    }
    return reply;
}

}  // namespace zamo
