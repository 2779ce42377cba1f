#pragma once
// The upload parts of a job file for zamo-batch: [Upload] names an own FTP
// server the way the upload settings take it, or an object storage bucket;
// [Notes] gives the uploaded pictures' page a note per list position.

#include <map>
#include <optional>
#include <string>

#include "net/ftp_account.h"
#include "net/s3_account.h"

namespace zamo {

inline constexpr const char* kUploadFieldsMissing = "前3个参数设置都不能为空,请检查！";

struct UploadSections {
    std::optional<FtpAccount> account;  // none without an [Upload] section: the hosted space
    std::optional<S3Account> bucket;    // instead of the account for "FtpName=s3://BUCKET"
    std::map<int, std::string> notes;   // by list position
};

// Reads [Upload] (FtpName, FtpUser, FtpPSW, FtpDir; or FtpName=s3://BUCKET
// with the keys of S3AccountFromKeys) and [Notes] ("0=…", "1=…"). Returns
// the message for an unknown key, a bad note position, an [Upload] section
// without server, user or password, an FtpDir with ".." (FtpDirError), or a
// bad object storage key; `sections` is then left as it was.
std::optional<std::string> ParseUploadSections(const std::string& text, UploadSections& sections);
std::optional<std::string> LoadUploadSections(const std::string& path, UploadSections& sections);

}  // namespace zamo
