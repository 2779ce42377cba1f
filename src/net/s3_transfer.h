#pragma once
// Uploads, listings and deletions in an S3-compatible bucket, with the same
// results as the FTP transfers so that a run treats both alike.

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "net/ftp_transfer.h"
#include "net/s3_account.h"

namespace zamo {

// Uploads `localPath` under the key prefix + "/" + "YYMMDDHHMMSS_" + fileName
// (the local time of the call), with the content type of its extension and
// the account's ACL and cache control; the web address is the public one.
// Files of account.multipartBytes or more go up in parts; a part upload that
// fails is aborted, so no parts are left stored. Keys with ".." are refused
// before any request.
UploadResult S3Upload(const S3Account& account, const std::string& localPath, const std::string& fileName,
                      const FtpOptions& options = {});

struct S3Object {
    std::string key;
    std::int64_t bytes = 0;
    bool operator==(const S3Object&) const = default;
};

// One page of a ListObjectsV2 answer.
struct S3ListPage {
    std::vector<S3Object> objects;
    std::vector<std::string> folders;  // common prefixes, when listed with a delimiter
    std::string nextToken;             // empty on the last page
};
S3ListPage ParseS3ListPage(const std::string& xml);

// Every object under `prefix` (and, with a delimiter, the folders below it),
// following continuation tokens past the 1,000 keys of one answer; nullopt
// with the cause in `why` when the service cannot be reached or refuses.
std::optional<S3ListPage> S3List(const S3Account& account, const std::string& prefix, const std::string& delimiter,
                                 const FtpOptions& options = {}, FtpFailure* why = nullptr);

// True when the service deleted the object (or it was not there).
bool S3Delete(const S3Account& account, const std::string& key, const FtpOptions& options = {});

}  // namespace zamo
