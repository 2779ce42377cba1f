#pragma once
// An S3-compatible bucket as an upload target: where requests go, how they
// are signed, and the keys and web addresses of uploaded pictures.

#include <cstdint>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace zamo {

inline constexpr const char* kS3Scheme = "s3://";

struct S3Account {
    std::string bucket;
    std::string endpoint;  // "https://host[:port]", no trailing "/"
    std::string region = "us-east-1";
    std::string accessKey;
    std::string secretKey;
    std::string sessionToken;                // temporary credentials only
    std::string profile;                     // the shared credentials file's section; empty: AWS_PROFILE or "default"
    bool pathStyle = false;                  // "endpoint/bucket/key" instead of "bucket.host/key"
    std::string prefix;                      // key prefix, no leading or trailing "/"; may be empty
    std::string publicBase;                  // the page's address of the bucket's root; empty: the object's own URL
    std::string acl;                         // canned ACL ("public-read"…); empty: none sent
    std::string cacheControl;                // empty: none sent
    std::int64_t multipartBytes = 16 << 20;  // files this large or larger go up in parts
    std::int64_t partBytes = 8 << 20;        // services take parts of 5 MB and more (but the last)

    bool operator==(const S3Account&) const = default;
};

// "s3://BUCKET" names a bucket; the bucket, or nothing for any other server address.
std::optional<std::string> S3BucketOf(const std::string& server);

// Why `key` cannot be an object key, or nothing: an empty key, one that
// starts with "/" or has an empty, "." or ".." segment would not land where
// its web address says.
std::optional<std::string> S3KeyError(const std::string& key);

// The prefix as keys use it: surrounding "/" dropped.
std::string S3Prefix(const std::string& prefix);

// prefix + "/" + name, without the prefix part when it is empty.
std::string S3Key(const S3Account& account, const std::string& name);

// The request URL of the bucket (ending in "/") and of one of its objects:
// path-style or virtual-hosted, the key percent-encoded by segment.
std::string S3BucketUrl(const S3Account& account);
std::string S3ObjectUrl(const S3Account& account, const std::string& key);

// The address the page gives for `key`: publicBase + "/" + encoded key, or
// the object's own URL without a publicBase.
std::string S3PublicAddress(const S3Account& account, const std::string& key);

// A query string as SigV4 canonicalises it: parameters sorted by name, names
// and values encoded (every byte but letters, digits and "-._~"), and "="
// written even after a parameter without a value.
std::string S3Query(std::vector<std::pair<std::string, std::string>> parameters);

// The MIME type of a picture by its name's extension; "application/octet-stream" when unknown.
std::string ContentTypeOf(const std::string& fileName);

}  // namespace zamo
