#include <sys/stat.h>

#include <cstdio>
#include <memory>

#include "curl_session.h"
#include "ftp_transfer.h"

namespace zamo {

UploadResult FtpUpload(const FtpAccount& account, const std::string& localPath, const std::string& fileName,
                       const FtpOptions& options) {
    UploadResult result;
    CurlSession session(account, options);
    if (!session) {
        result.status = UploadStatus::NoHandle;
        result.detail = "libcurl could not make a handle";
        return result;
    }
    std::unique_ptr<std::FILE, decltype(&std::fclose)> file(std::fopen(localPath.c_str(), "rb"), &std::fclose);
    struct stat info {};
    if (!file || fstat(fileno(file.get()), &info) != 0 || !S_ISREG(info.st_mode)) {
        result.status = UploadStatus::TransferFailed;
        result.detail = "cannot read " + localPath;
        return result;
    }
    // One prefix for the remote name and the web address, even across a second change.
    const std::string prefix = TimeStampPrefix(std::time(nullptr));
    const std::string remoteName = RemoteName(account, prefix, fileName);
    session.Target(remoteName);
    CURL* curl = session.handle();
    curl_easy_setopt(curl, CURLOPT_UPLOAD, 1L);
    curl_easy_setopt(curl, CURLOPT_READDATA, file.get());
    // With the size known, libcurl reports a file that did not arrive whole.
    curl_easy_setopt(curl, CURLOPT_INFILESIZE_LARGE, curl_off_t(info.st_size));
    // The first upload to a new personal folder makes the folder.
    curl_easy_setopt(curl, CURLOPT_FTP_CREATE_MISSING_DIRS, long(CURLFTP_CREATE_DIR_RETRY));
    if (session.Perform() != CURLE_OK) {
        result.status = session.LoggedIn() ? UploadStatus::TransferFailed : UploadStatus::NoConnection;
        result.detail = session.Error();
        return result;
    }
    result.status = UploadStatus::Uploaded;
    result.remoteName = remoteName;
    result.webAddress = WebAddress(account, prefix, fileName);
    return result;
}

std::string UploadErrorText(UploadStatus status) {
    return "在传输文件时发生错误:(错误代码:" + std::to_string(int(status)) + ")。";
}

}  // namespace zamo
