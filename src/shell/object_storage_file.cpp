/*
 * Reads and writes the own object-storage account together with a flag saying whether it was
 * chosen. Loading takes the text of a job-style file, pulls the bucket account out of its upload
 * sections and the flag out of a [Chosen] section. Saving writes that text to a temporary file
 * beside the target and renames it over the target, so the target is replaced whole.
 */
#include "shell/object_storage_file.h"

#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <filesystem>

#include "batch/job_upload.h"
#include "batch/s3_upload_keys.h"
#include "engine/atomic_file.h"
#include "ini/ini_section.h"

namespace zamo {
namespace {

constexpr const char* kChoiceSection = "Chosen";

}  // namespace

ObjectStorageChoice LoadObjectStorage(const std::string& path) {
    ObjectStorageChoice choice;
    std::string text;
    // A nonzero result means the file could not be read: the caller gets no account and not
    // chosen.
    if (ReadJobFileText(path, text)) return choice;
    UploadSections sections;
    // A nonzero result means the parse failed; the account is taken only when parsing succeeds.
    if (!ParseUploadSections(text, sections)) choice.account = sections.bucket;
    ReadIniSection(
        text, kChoiceSection,
        [&](std::string_view name, std::string_view value) -> std::optional<std::string> {
            // Only the exact value "1" counts as chosen.
            if (name == "ObjectStorage") choice.chosen = value == "1";
            return std::nullopt;
        },
        nullptr, true);
    // A flag without an account never counts as chosen.
    choice.chosen = choice.chosen && choice.account;
    return choice;
}

std::optional<std::string> SaveObjectStorage(const std::string& path, const S3Account& account, bool chosen) {
    const std::string text =
        S3UploadSectionText(account) + "[" + kChoiceSection + "]\nObjectStorage=" + (chosen ? "1" : "0") + "\n";
    std::error_code ignored;
    // Any error here is ignored: a missing folder shows up instead when the temporary file cannot
    // be created.
    std::filesystem::create_directories(std::filesystem::path(path).parent_path(), ignored);
    // The temporary file is made readable by its owner only and stays so: the
    // file may hold the secret key.
    const std::optional<TemporaryFile> file = CreateTemporaryBeside(path);
    // Each later step runs only if every earlier one succeeded, and err keeps the first errno. The
    // file is still closed after a failed write, and the temporary file is removed on any failure,
    // so the target either keeps its old content or takes the new text whole.
    int err = file ? WriteAll(file->fd, text.data(), text.size()) : errno;
    if (file && !err && fsync(file->fd) != 0) err = errno;
    if (file && close(file->fd) != 0 && !err) err = errno;
    if (file && !err && std::rename(file->path.c_str(), path.c_str()) != 0) err = errno;
    if (file && err) unlink(file->path.c_str());
    if (err) return "无法写入 " + path + ": " + SaveErrorFromErrno(err).description;
    return std::nullopt;
}

}  // namespace zamo
