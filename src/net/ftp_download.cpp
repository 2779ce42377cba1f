#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>

#include "curl_session.h"
#include "ftp_transfer.h"

namespace zamo {

bool FtpDownload(const FtpAccount& account, const std::string& remotePath, const std::string& localPath,
                 const FtpOptions& options) {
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
    session.Target(remotePath);
    curl_easy_setopt(session.handle(), CURLOPT_WRITEDATA, part);
    bool arrived = session.Perform() == CURLE_OK;
    arrived = std::fclose(part) == 0 && arrived;
    arrived = arrived && std::rename(partPath.c_str(), localPath.c_str()) == 0;
    if (!arrived) unlink(partPath.c_str());
    return arrived;
}

}  // namespace zamo
