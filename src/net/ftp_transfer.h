#pragma once
// FTP transfers on libcurl. Every call opens and closes its own connection,
// uses passive mode and binary transfers, and gives up after a connect timeout
// or a stalled transfer. "ftps://" servers use TLS (required); "sftp://"
// servers use SSH. Names travel in UTF-8.

#include <atomic>
#include <cstdint>
#include <ctime>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "net/ftp_account.h"
#include "net/ftp_failure.h"

namespace zamo {

struct FtpOptions {
    long connectTimeoutSeconds = 15;  // connecting and logging in
    long stallTimeoutSeconds = 30;    // under 1 byte/s for this long (averaged by libcurl over a few
                                      // seconds) ends a transfer; so does a server silent this long
    std::string caFile;               // extra certificate authority for TLS; empty: the system's
    std::int64_t maxDownloadBytes = 0;  // a download larger than this fails; 0: no limit
    // Once this turns true, an operation gives up at the next check, about once a
    // second: a window that closes need not wait out a slow server.
    std::shared_ptr<const std::atomic<bool>> abandon;
};

enum class UploadStatus {
    Uploaded,
    NoHandle,       // code 1: the transfer library could not start
    NoConnection,   // code 2: no connection or no login
    TransferFailed, // code 3: connected, but the file did not arrive whole
};

// What became of the part of a file that did not arrive whole.
enum class PartialFile {
    None,     // nothing was left on the server
    Removed,  // it was deleted after the failure
    Left,     // it could not be deleted
};

struct UploadResult {
    UploadStatus status = UploadStatus::NoHandle;
    std::string webAddress;  // set when the picture arrived
    std::string remoteName;  // the name it was (or was to be) sent under
    std::string detail;      // the transfer library's message on failure
    bool loginRefused = false;      // the server refused the user name or password
    bool connectionFailed = false;  // no connection, or it broke or stalled during the transfer
    PartialFile partial = PartialFile::None;
};

// Uploads `localPath` as root + folder + "/" + "YYMMDDHHMMSS_" + fileName,
// replacing a remote file of that name; the prefix is the local time of the
// call and is shared by the remote name and the web address. A transfer that
// breaks off after some bytes has the partial remote file deleted (best
// effort). A directory with ".." is refused before any connection.
UploadResult FtpUpload(const FtpAccount& account, const std::string& localPath,
                       const std::string& fileName, const FtpOptions& options = {});

// The error-log text of a failed upload: "在传输文件时发生错误:(错误代码:N)。".
std::string UploadErrorText(UploadStatus status);
// The same followed by what else the user needs to know: a refused login,
// the fate of a partial remote file.
std::string UploadErrorText(const UploadResult& result);

// Fetches `remotePath` into `localPath` (replaced whole, never left half
// written). True when the file arrived within options.maxDownloadBytes; the
// cause of a failure in `why` when it is given (FtpFailure::TooLarge for a
// file past that limit).
bool FtpDownload(const FtpAccount& account, const std::string& remotePath, const std::string& localPath,
                 const FtpOptions& options = {}, FtpFailure* why = nullptr);

// True when the server deleted the file.
bool FtpDelete(const FtpAccount& account, const std::string& remotePath, const FtpOptions& options = {});

struct ListedEntry {
    std::string name;
    std::int64_t bytes = 0;
    bool directory = false;
    bool operator==(const ListedEntry&) const = default;
};

// The entries of a remote folder in the server's order, "." and ".." left
// out; nullopt when the server cannot be reached or refuses the listing, with
// the cause in `why` when it is given (FtpFailure::None after a listing).
std::optional<std::vector<ListedEntry>> FtpListFolder(const FtpAccount& account, const std::string& folderPath,
                                                      const FtpOptions& options = {}, FtpFailure* why = nullptr);

// Reads a listing as servers send it: MLSD facts, or LIST lines in the Unix
// or the DOS form. Lines it cannot read are left out.
std::vector<ListedEntry> ParseListing(const std::string& text);

}  // namespace zamo
