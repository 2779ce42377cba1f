/*
 * Reads the [Upload] and [Notes] sections of a job file. [Upload] is first gathered into a key
 * map, then becomes an object storage account when FtpName names a bucket, or else an own FTP
 * account. [Notes] maps whole-number list positions to text. ParseUploadSections fills a fresh
 * UploadSections and replaces the caller's only when both sections read cleanly, so nothing from
 * an earlier call is kept.
 */
#include "batch/job_upload.h"

#include <algorithm>
#include <charconv>
#include <iterator>

#include "batch/s3_upload_keys.h"
#include "ini/ini_section.h"

namespace zamo {
namespace {

// Positions beyond any list a run can hold are a typing error, not a note.
constexpr int kMaxNotePosition = 999999;

std::optional<std::string> ParseUpload(const std::string& text, std::optional<FtpAccount>& account,
                                       std::optional<S3Account>& bucket) {
    std::map<std::string, std::string> values;
    auto readKey = [&](std::string_view name, std::string_view value) -> std::optional<std::string> {
        const bool s3Key =
            std::find(std::begin(kS3UploadKeys), std::end(kS3UploadKeys), name) != std::end(kS3UploadKeys);
        // Only the four FTP keys and the object storage keys are accepted; a repeated key keeps
        // its later value.
        if (!s3Key && name != "FtpName" && name != "FtpUser" && name != "FtpPSW" && name != "FtpDir")
            return UnknownKeyMessage(name);
        values[std::string(name)] = std::string(value);
        return std::nullopt;
    };
    bool present = false;
    if (auto error = ReadIniSection(text, "Upload", readKey, &present)) return error;
    // Without the section neither account is set, which the header reads as the hosted space.
    if (!present) return std::nullopt;
    const std::string server = values["FtpName"];
    if (auto name = S3BucketOf(server)) {
        S3Account parsed;
        // Once FtpName has given the bucket, the remaining keys go to S3AccountFromKeys as they
        // are.
        values.erase("FtpName");
        if (auto error = S3AccountFromKeys(*name, values, parsed)) return error;
        bucket = std::move(parsed);
        return std::nullopt;
    }
    // With a plain server, an object storage key is refused rather than ignored.
    for (const char* s3Key : kS3UploadKeys)
        if (values.count(s3Key)) return std::string(s3Key) + "只用于对象存储(FtpName=s3://存储桶)";
    const std::string user = values["FtpUser"], password = values["FtpPSW"], directory = values["FtpDir"];
    // FtpDir may be empty; the other three may not.
    if (server.empty() || user.empty() || password.empty()) return std::string(kUploadFieldsMissing);
    if (auto error = FtpDirError(directory)) return error;
    account = OwnServerAccount(server, user, password, directory);
    return std::nullopt;
}

std::optional<std::string> ParseNotes(const std::string& text, std::map<int, std::string>& notes) {
    auto readKey = [&](std::string_view name, std::string_view value) -> std::optional<std::string> {
        int position = -1;
        auto [end, ec] = std::from_chars(name.data(), name.data() + name.size(), position);
        // The whole name must be a decimal number from 0 to 999999: "-1", "+1", "3a" and "" are
        // refused, while "01" reads as 1 and shares that position, the later value holding.
        if (name.empty() || ec != std::errc() || end != name.data() + name.size() || position < 0 ||
            position > kMaxNotePosition)
            return UnknownKeyMessage(name);
        notes[position] = std::string(value);
        return std::nullopt;
    };
    return ReadIniSection(text, "Notes", readKey);
}

}  // namespace

std::optional<std::string> ParseUploadSections(const std::string& text, UploadSections& sections) {
    UploadSections parsed;
    if (auto error = ParseUpload(text, parsed.account, parsed.bucket)) return error;
    if (auto error = ParseNotes(text, parsed.notes)) return error;
    sections = std::move(parsed);
    return std::nullopt;
}

std::optional<std::string> LoadUploadSections(const std::string& path, UploadSections& sections) {
    std::string text;
    if (auto error = ReadJobFileText(path, text)) return error;
    return ParseUploadSections(text, sections);
}

}  // namespace zamo
