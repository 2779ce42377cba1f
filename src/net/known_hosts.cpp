#include "net/known_hosts.h"

#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <mutex>

namespace zamo {

namespace {

std::string Base64(const unsigned char* data, std::size_t size) {
    static constexpr char kDigits[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
    std::string text;
    for (std::size_t i = 0; i < size; i += 3) {
        const std::uint32_t n = std::uint32_t(data[i]) << 16 | (i + 1 < size ? data[i + 1] << 8 : 0) |
                                (i + 2 < size ? data[i + 2] : 0);
        for (std::size_t k = 0; k < 4; ++k) text += k <= size - i ? kDigits[(n >> (18 - 6 * k)) & 63] : '=';
    }
    return text;
}

// The host as known_hosts names it: "[host]:port" unless the port is ssh's own.
std::string KnownHostName(CURL* curl) {
    char* url = nullptr;
    curl_easy_getinfo(curl, CURLINFO_EFFECTIVE_URL, &url);
    std::unique_ptr<CURLU, decltype(&curl_url_cleanup)> parts(curl_url(), &curl_url_cleanup);
    char* host = nullptr;
    char* port = nullptr;
    if (!parts || url == nullptr || curl_url_set(parts.get(), CURLUPART_URL, url, 0) != CURLUE_OK ||
        curl_url_get(parts.get(), CURLUPART_HOST, &host, 0) != CURLUE_OK)
        return {};
    std::string name = host;
    curl_free(host);
    if (name.size() > 2 && name.front() == '[') name = name.substr(1, name.size() - 2);
    if (curl_url_get(parts.get(), CURLUPART_PORT, &port, 0) == CURLUE_OK) {
        if (std::string(port) != "22") name = "[" + name + "]:" + port;
        curl_free(port);
    }
    return name;
}

// Appends one line for a host seen for the first time. libcurl would store
// the key under the bare host name whatever the port, so servers on other
// ports of that host would clash with it, and would rewrite the whole file
// from what libssh2 could read of it.
void RememberHostKey(const std::string& file, const std::string& host, const curl_khkey& key) {
    // A raw key begins with its type name: a 4-byte length, then the name.
    const auto* raw = reinterpret_cast<const unsigned char*>(key.key);
    if (host.empty() || key.len < 4) return;
    const std::size_t nameLength = std::size_t(raw[0]) << 24 | raw[1] << 16 | raw[2] << 8 | raw[3];
    if (nameLength > key.len - 4) return;
    const std::string line =
        host + " " + std::string(key.key + 4, nameLength) + " " + Base64(raw, key.len) + "\n";

    static std::mutex writing;
    std::lock_guard lock(writing);
    const std::string folder = file.substr(0, file.rfind('/'));
    mkdir(folder.c_str(), 0700);  // as ssh makes it
    std::string text;
    if (std::FILE* in = std::fopen(file.c_str(), "rb")) {
        char buffer[4096];
        for (std::size_t n; (n = std::fread(buffer, 1, sizeof buffer, in)) > 0;) text.append(buffer, n);
        std::fclose(in);
    }
    // Another transfer to the same new host may have been first.
    if (text.find(line) == 0 || text.find("\n" + line) != std::string::npos) return;
    std::FILE* out = std::fopen(file.c_str(), "ab");
    if (out == nullptr) return;
    if (!text.empty() && text.back() != '\n') std::fputc('\n', out);
    std::fputs(line.c_str(), out);
    std::fclose(out);
}

// A host seen for the first time is trusted and remembered; a host whose key
// changed is refused.
int CheckHostKey(CURL* curl, const curl_khkey*, const curl_khkey* found, curl_khmatch match, void* knownHosts) {
    switch (match) {
    case CURLKHMATCH_OK: return CURLKHSTAT_FINE;
    case CURLKHMATCH_MISSING:
        RememberHostKey(*static_cast<const std::string*>(knownHosts), KnownHostName(curl), *found);
        return CURLKHSTAT_FINE;
    default: return CURLKHSTAT_REJECT;
    }
}

}  // namespace

std::string KnownHostsFile() {
    const char* home = std::getenv("HOME");
    if (home == nullptr || *home == '\0') {
        const passwd* user = getpwuid(getuid());
        home = user != nullptr ? user->pw_dir : "";
    }
    return std::string(home) + "/.ssh/known_hosts";
}

void TrustHostsOnFirstUse(CURL* curl, const std::string& knownHostsFile) {
    curl_easy_setopt(curl, CURLOPT_SSH_KNOWNHOSTS, knownHostsFile.c_str());
    curl_easy_setopt(curl, CURLOPT_SSH_KEYFUNCTION, &CheckHostKey);
    curl_easy_setopt(curl, CURLOPT_SSH_KEYDATA, &knownHostsFile);
}

}  // namespace zamo
