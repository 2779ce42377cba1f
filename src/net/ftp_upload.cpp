/*
 * Uploads one local file over a single session and reports the outcome as an UploadResult. The
 * local file and the target directory are checked before Perform, which is where the connection is
 * actually made. A failed transfer is sorted by whether the login got through, and a partial
 * remote file is removed through FtpDelete, which opens its own connection. UploadErrorText turns
 * the result into the text shown to the user.
 */
#include <sys/stat.h>

#include <cstdio>
#include <memory>

#include "net/curl_session.h"
#include "net/ftp_transfer.h"

namespace zamo {

namespace {

// The connection broke, stalled or timed out: another try soon is likely to
// fail the same way.
bool BrokeOff(CURLcode code) {
    switch (code) {
        case CURLE_OPERATION_TIMEDOUT:
        case CURLE_SEND_ERROR:
        case CURLE_RECV_ERROR:
        case CURLE_GOT_NOTHING:
        case CURLE_PARTIAL_FILE:
        case CURLE_FTP_ACCEPT_FAILED:
        case CURLE_FTP_ACCEPT_TIMEOUT:
        case CURLE_FTP_CANT_GET_HOST:
        case CURLE_FTP_WEIRD_PASV_REPLY:
        case CURLE_COULDNT_CONNECT:
        case CURLE_SSL_CONNECT_ERROR: return true;
        default: return false;
    }
}

}  // namespace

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
    // Only regular files are sent, since their fstat size is passed to libcurl as the upload size.
    if (!file || fstat(fileno(file.get()), &info) != 0 || !S_ISREG(info.st_mode)) {
        result.status = UploadStatus::TransferFailed;
        result.detail = "cannot read " + localPath;
        return result;
    }
    // The session already exists here, but no connection is made before Perform, so a bad
    // directory sends nothing.
    if (auto error = FtpDirError(account.root + account.folder)) {
        result.status = UploadStatus::TransferFailed;
        result.detail = *error;
        return result;
    }
    // One prefix for the remote name and the web address, even across a second change.
    const std::string prefix = TimeStampPrefix(std::time(nullptr));
    const std::string remoteName = RemoteName(account, prefix, fileName);
    result.remoteName = remoteName;
    session.Target(remoteName);
    CURL* curl = session.handle();
    curl_easy_setopt(curl, CURLOPT_UPLOAD, 1L);
    // With no read function set, libcurl reads the data from this FILE* with its default reader.
    curl_easy_setopt(curl, CURLOPT_READDATA, file.get());
    // With the size known, libcurl reports a file that did not arrive whole.
    curl_easy_setopt(curl, CURLOPT_INFILESIZE_LARGE, curl_off_t(info.st_size));
    // The first upload to a new personal folder makes the folder.
    curl_easy_setopt(curl, CURLOPT_FTP_CREATE_MISSING_DIRS, long(CURLFTP_CREATE_DIR_RETRY));
    const CURLcode code = session.Perform();
    if (code != CURLE_OK) {
        // NoConnection (code 2) when the login was never reached, TransferFailed (code 3) after
        // it.
        result.status = session.LoggedIn() ? UploadStatus::TransferFailed : UploadStatus::NoConnection;
        result.detail = session.Error();
        result.loginRefused = code == CURLE_LOGIN_DENIED;
        // A refused login never reaches OnLoggedIn, so it also counts as a connection failure.
        result.connectionFailed = !session.LoggedIn() || BrokeOff(code);
        curl_off_t sent = 0;
        curl_easy_getinfo(curl, CURLINFO_SIZE_UPLOAD_T, &sent);
        // Deletion is tried only when bytes went out after login; it uses the same options, so a
        // raised abandon flag can leave the part as Left.
        if (session.LoggedIn() && sent > 0)
            result.partial = FtpDelete(account, remoteName, options) ? PartialFile::Removed : PartialFile::Left;
        return result;
    }
    result.status = UploadStatus::Uploaded;
    // The web address reuses the prefix of the remote name, so both name the same file.
    result.webAddress = WebAddress(account, prefix, fileName);
    return result;
}

std::string UploadErrorText(UploadStatus status) {
    // The status's enum value is the code shown: NoHandle gives 1, TransferFailed gives 3.
    return "在传输文件时发生错误:(错误代码:" + std::to_string(int(status)) + ")。";
}

std::string UploadErrorText(const UploadResult& result) {
    std::string text = UploadErrorText(result.status);
    if (result.loginRefused) text += "服务器拒绝了登录,请检查用户名和密码。";
    if (result.partial == PartialFile::Removed) text += "服务器上不完整的文件已删除。";
    if (result.partial == PartialFile::Left) text += "服务器上不完整的文件未能删除:" + result.remoteName + "。";
    return text;
}

}  // namespace zamo
