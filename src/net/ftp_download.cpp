#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>

#include "net/curl_session.h"
#include "net/ftp_transfer.h"

namespace zamo {

namespace {

struct DownloadSink {
    std::FILE* file = nullptr;
    std::int64_t written = 0;
    std::int64_t limit = 0;  // 0: none
    bool overLimit = false;
};

// A short count ends the transfer with a write error.
std::size_t WriteCapped(char* data, std::size_t size, std::size_t count, void* sinkPointer) {
    auto* sink = static_cast<DownloadSink*>(sinkPointer);
    const std::size_t bytes = size * count;
    if (sink->limit > 0 && sink->written + std::int64_t(bytes) > sink->limit) {
        sink->overLimit = true;
        return 0;
    }
    sink->written += std::int64_t(bytes);
    return std::fwrite(data, 1, bytes, sink->file);
}

}  // namespace

bool FtpDownload(const FtpAccount& account, const std::string& remotePath, const std::string& localPath,
                 const FtpOptions& options, FtpFailure* why) {
    FtpFailure ignored;
    FtpFailure& failure = why != nullptr ? *why : ignored;
    failure = FtpFailure::Network;
    CurlSession session(account, options);
    if (!session) return false;
    // The bytes go to a file beside the target that replaces it only once complete.
    std::string partPath = localPath + ".part-XXXXXX";
    const int fd = mkstemp(partPath.data());
    if (fd < 0) return false;
    // mkstemp makes the file private; a downloaded file is an ordinary one.
    fchmod(fd, 0644);
    std::FILE* part = fdopen(fd, "wb");
    if (part == nullptr) {
        close(fd);
        unlink(partPath.c_str());
        return false;
    }
    DownloadSink sink{part, 0, options.maxDownloadBytes};
    session.Target(remotePath);
    curl_easy_setopt(session.handle(), CURLOPT_WRITEFUNCTION, &WriteCapped);
    curl_easy_setopt(session.handle(), CURLOPT_WRITEDATA, &sink);
    // A server that announces a larger file is refused before the transfer starts.
    if (options.maxDownloadBytes > 0)
        curl_easy_setopt(session.handle(), CURLOPT_MAXFILESIZE_LARGE, curl_off_t(options.maxDownloadBytes));
    const CURLcode code = session.Perform();
    failure = sink.overLimit ? FtpFailure::TooLarge : FtpFailureOf(code, session.LastReply());
    bool arrived = code == CURLE_OK;
    arrived = std::fclose(part) == 0 && arrived;
    arrived = arrived && std::rename(partPath.c_str(), localPath.c_str()) == 0;
    if (!arrived) unlink(partPath.c_str());
    // The file arrived but could not be put in place here.
    if (!arrived && failure == FtpFailure::None) failure = FtpFailure::Network;
    return arrived;
}

}  // namespace zamo
