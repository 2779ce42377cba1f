/*
 * Reads an object storage target's [Upload] keys into an S3Account, and writes an account back as
 * such a section. Parsing fills a local account and checks each key in turn, returning the first
 * message it meets. The caller's account is replaced only after every check passes. Writing leaves
 * out keys whose value is empty.
 */
#include "batch/s3_upload_keys.h"

#include <charconv>

#include "ini/ini_section.h"

namespace zamo {
namespace {

constexpr int kMinPartMegabytes = 5;  // what services take as the smallest part

// A missing key reads as empty, so an absent key and an empty one are treated alike.
std::string Value(const std::map<std::string, std::string>& values, const std::string& name) {
    auto it = values.find(name);
    return it == values.end() ? std::string() : it->second;
}

}  // namespace

std::optional<std::string> S3AccountFromKeys(const std::string& bucket,
                                             const std::map<std::string, std::string>& values, S3Account& account) {
    // FTP-only keys are refused before anything else, even beside otherwise valid keys.
    for (const char* ftpOnly : {"FtpUser", "FtpPSW", "FtpDir"})
        if (values.count(ftpOnly))
            return std::string(ftpOnly) + "不用于对象存储(s3://),请改用AccessKey、SecretKey和Prefix";
    S3Account parsed;
    parsed.bucket = bucket;
    if (bucket.empty() || bucket.find('/') != std::string::npos) return "存储桶名称不正确: s3://" + bucket;
    parsed.endpoint = Value(values, "Endpoint");
    // rfind at position 0 tests for the prefix; an empty Endpoint fails this test too.
    if (parsed.endpoint.rfind("https://", 0) != 0 && parsed.endpoint.rfind("http://", 0) != 0)
        return "对象存储需要Endpoint=https://…: " + parsed.endpoint;
    // An empty Region leaves S3Account's own region in place.
    if (!Value(values, "Region").empty()) parsed.region = Value(values, "Region");
    parsed.accessKey = Value(values, "AccessKey");
    parsed.secretKey = Value(values, "SecretKey");
    // Both keys or neither; neither leaves the credentials to Profile or elsewhere.
    if (parsed.accessKey.empty() != parsed.secretKey.empty()) return std::string("AccessKey和SecretKey要同时设置");
    parsed.profile = Value(values, "Profile");
    const std::string pathStyle = Value(values, "PathStyle");
    // Only empty, "0" or "1" are taken, and empty means off.
    if (pathStyle != "" && pathStyle != "0" && pathStyle != "1") return BadValueMessage("PathStyle", pathStyle);
    parsed.pathStyle = pathStyle == "1";
    parsed.prefix = S3Prefix(Value(values, "Prefix"));
    // The prefix is tested by building the key for a sample object name "x" under it and checking
    // that key.
    if (auto error = S3KeyError(S3Key(parsed, "x"))) return "Prefix不正确: " + *error;
    parsed.publicBase = Value(values, "PublicBase");
    parsed.acl = Value(values, "Acl");
    parsed.cacheControl = Value(values, "CacheControl");
    const std::string megabytes = Value(values, "MultipartMB");
    if (!megabytes.empty()) {
        int n = 0;
        auto [end, ec] = std::from_chars(megabytes.data(), megabytes.data() + megabytes.size(), n);
        // from_chars must consume the whole text, so "8MB" or " 8" fail; only 5 through 5000 pass.
        if (ec != std::errc() || end != megabytes.data() + megabytes.size() || n < kMinPartMegabytes || n > 5000)
            return BadValueMessage("MultipartMB", megabytes);
        // Shifting by 20 turns megabytes into bytes: 8 gives 8388608.
        parsed.multipartBytes = std::int64_t(n) << 20;
    }
    account = std::move(parsed);
    return std::nullopt;
}

std::string S3UploadSectionText(const S3Account& account) {
    std::string text = "[Upload]\nFtpName=" + std::string(kS3Scheme) + account.bucket + "\n";
    const std::pair<const char*, std::string> values[] = {
        {"Endpoint", account.endpoint},
        {"Region", account.region},
        {"AccessKey", account.accessKey},
        {"SecretKey", account.secretKey},
        {"Profile", account.profile},
        {"PathStyle", account.pathStyle ? "1" : "0"},
        {"Prefix", account.prefix},
        {"PublicBase", account.publicBase},
        {"Acl", account.acl},
        {"CacheControl", account.cacheControl},
        {"MultipartMB", std::to_string(account.multipartBytes >> 20)},
    };
    for (const auto& [name, value] : values)
        if (!value.empty()) text += std::string(name) + "=" + value + "\n";
    return text;
}

}  // namespace zamo
