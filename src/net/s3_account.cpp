#include "net/s3_account.h"

#include <algorithm>
#include <cctype>

#include "net/url_path.h"

namespace zamo {
namespace {

std::string Lowercase(std::string text) {
    std::transform(text.begin(), text.end(), text.begin(), [](unsigned char c) { return std::tolower(c); });
    return text;
}

std::string EncodedQueryPart(const std::string& text) {
    static const char* hex = "0123456789ABCDEF";
    std::string out;
    for (unsigned char c : text) {
        // Bytes are taken as unsigned, so each UTF-8 byte is encoded on its own: a space becomes
        // "%20", "/" becomes "%2F" and 0xE4 becomes "%E4".
        if (std::isalnum(c) || c == '-' || c == '.' || c == '_' || c == '~') {
            out += char(c);
        } else {
            out += '%';
            out += hex[c >> 4];
            out += hex[c & 15];
        }
    }
    return out;
}

}  // namespace

std::optional<std::string> S3BucketOf(const std::string& server) {
    const std::string scheme = kS3Scheme;
    if (Lowercase(server.substr(0, scheme.size())) != scheme) return std::nullopt;
    std::string bucket = server.substr(scheme.size());
    while (!bucket.empty() && bucket.back() == '/') bucket.pop_back();
    return bucket;
}

std::optional<std::string> S3KeyError(const std::string& key) {
    if (key.empty()) return "对象名为空";
    if (key.front() == '/') return "对象名不能以\"/\"开头: " + key;
    std::size_t start = 0;
    while (true) {
        const std::size_t end = key.find('/', start);
        const std::string segment = key.substr(start, end - start);
        // The key is split at every "/". "a//b" and "a/" both hold an empty segment and are
        // refused, while "a/b" passes.
        if (segment.empty() || segment == "." || segment == "..")
            return "对象名不能含有空的、\".\"或\"..\"的路径段: " + key;
        if (end == std::string::npos) return std::nullopt;
        start = end + 1;
    }
}

std::string S3Prefix(const std::string& prefix) {
    // "//x/y//" gives "x/y". A prefix made only of "/" gives an empty prefix.
    const std::size_t first = prefix.find_first_not_of('/');
    if (first == std::string::npos) return {};
    return prefix.substr(first, prefix.find_last_not_of('/') - first + 1);
}

std::string S3Key(const S3Account& account, const std::string& name) {
    const std::string prefix = S3Prefix(account.prefix);
    return prefix.empty() ? name : prefix + "/" + name;
}

std::string S3BucketUrl(const S3Account& account) {
    std::string endpoint = account.endpoint;
    while (!endpoint.empty() && endpoint.back() == '/') endpoint.pop_back();
    if (account.pathStyle) return endpoint + "/" + PercentEncodedPath(account.bucket) + "/";
    const std::size_t hostStart = endpoint.find("://");
    if (hostStart == std::string::npos) return "https://" + account.bucket + "." + endpoint + "/";
    return endpoint.substr(0, hostStart + 3) + account.bucket + "." + endpoint.substr(hostStart + 3) + "/";
}

std::string S3ObjectUrl(const S3Account& account, const std::string& key) {
    return S3BucketUrl(account) + PercentEncodedPath(key);
}

std::string S3PublicAddress(const S3Account& account, const std::string& key) {
    if (account.publicBase.empty()) return S3ObjectUrl(account, key);
    std::string base = account.publicBase;
    while (!base.empty() && base.back() == '/') base.pop_back();
    return base + "/" + PercentEncodedPath(key);
}

std::string S3Query(std::vector<std::pair<std::string, std::string>> parameters) {
    for (auto& [name, value] : parameters) {
        name = EncodedQueryPart(name);
        value = EncodedQueryPart(value);
    }
    // Sorting runs on the encoded pairs, so names compare byte by byte after encoding. A parameter
    // with an empty value still writes "name=", as in "uploads=".
    std::sort(parameters.begin(), parameters.end());
    std::string query;
    for (const auto& [name, value] : parameters) query += (query.empty() ? "" : "&") + name + "=" + value;
    return query;
}

std::string ContentTypeOf(const std::string& fileName) {
    // Only the text after the last dot counts, lowercased: "A.JPG" gives image/jpeg, "x.tar.gz"
    // gives "gz" and so the default, and a name with no dot also gives the default.
    const std::size_t dot = fileName.rfind('.');
    const std::string extension = dot == std::string::npos ? std::string() : Lowercase(fileName.substr(dot + 1));
    if (extension == "jpg" || extension == "jpeg") return "image/jpeg";
    if (extension == "png") return "image/png";
    if (extension == "gif") return "image/gif";
    if (extension == "bmp") return "image/bmp";
    if (extension == "tif" || extension == "tiff") return "image/tiff";
    if (extension == "webp") return "image/webp";
    if (extension == "avif") return "image/avif";
    return "application/octet-stream";
}

}  // namespace zamo
