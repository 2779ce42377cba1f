#pragma once
// The [Upload] keys of an object storage target ("FtpName=s3://BUCKET").

#include <map>
#include <optional>
#include <string>

#include "net/s3_account.h"

namespace zamo {

// The keys only an object storage target takes, beside FtpName.
inline constexpr const char* kS3UploadKeys[] = {"Endpoint", "Region",       "AccessKey",  "SecretKey",
                                                "Profile",  "PathStyle",    "Prefix",     "PublicBase",
                                                "Acl",      "CacheControl", "MultipartMB"};

// Reads the bucket `bucket` from the [Upload] keys `values` (name → value).
// Returns the message for a missing or bad value: no endpoint, an endpoint
// that is not http(s), a prefix with "..", an AccessKey without SecretKey,
// FTP keys beside an object storage target.
std::optional<std::string> S3AccountFromKeys(const std::string& bucket,
                                             const std::map<std::string, std::string>& values, S3Account& account);

// The [Upload] section that S3AccountFromKeys reads back as `account`; keys
// left empty (credentials from elsewhere, no ACL…) are not written.
std::string S3UploadSectionText(const S3Account& account);

}  // namespace zamo
