/*
 * Turns a slash-separated server path into a URL path by escaping each segment through libcurl and
 * rejoining the segments with the slashes kept.
 */
#include "net/url_path.h"

#include <curl/curl.h>

#include <memory>

namespace zamo {

namespace {

std::string Escaped(const std::string& segment) {
    // curl ignores the handle argument for escaping.
    std::unique_ptr<char, decltype(&curl_free)> text(curl_easy_escape(nullptr, segment.data(), int(segment.size())),
                                                     &curl_free);
    return text ? std::string(text.get()) : std::string();
}

}  // namespace

std::string PercentEncodedPath(const std::string& path) {
    std::string url;
    std::size_t start = 0;
    while (true) {
        const std::size_t slash = path.find('/', start);
        // At the last segment slash is npos and substr takes the rest; empty segments stay empty,
        // so "a//b c" gives "a//b%20c".
        url += Escaped(path.substr(start, slash - start));
        if (slash == std::string::npos) return url;
        url += '/';
        start = slash + 1;
    }
}

}  // namespace zamo
