#include "batch/job_upload.h"

#include <charconv>

#include "ini/ini_section.h"

namespace zamo {
namespace {

// Positions beyond any list a run can hold are a typing error, not a note.
constexpr int kMaxNotePosition = 999999;

std::optional<std::string> ParseUpload(const std::string& text, std::optional<FtpAccount>& account) {
    std::string server, user, password, directory;
    auto readKey = [&](std::string_view name, std::string_view value) -> std::optional<std::string> {
        std::string* field = name == "FtpName" ? &server
                             : name == "FtpUser" ? &user
                             : name == "FtpPSW"  ? &password
                             : name == "FtpDir"  ? &directory
                                                 : nullptr;
        if (!field) return UnknownKeyMessage(name);
        *field = std::string(value);
        return std::nullopt;
    };
    bool present = false;
    if (auto error = ReadIniSection(text, "Upload", readKey, &present)) return error;
    if (!present) return std::nullopt;
    if (server.empty() || user.empty() || password.empty()) return std::string(kUploadFieldsMissing);
    if (auto error = FtpDirError(directory)) return error;
    account = OwnServerAccount(server, user, password, directory);
    return std::nullopt;
}

std::optional<std::string> ParseNotes(const std::string& text, std::map<int, std::string>& notes) {
    auto readKey = [&](std::string_view name, std::string_view value) -> std::optional<std::string> {
        int position = -1;
        auto [end, ec] = std::from_chars(name.data(), name.data() + name.size(), position);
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
    if (auto error = ParseUpload(text, parsed.account)) return error;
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
