/*
 * Reads marketplace profile files and finds them on disk. ParseProfile runs each [Profile] key
 * through ReadRule, whose small parsers turn text into sides, percents, byte counts and flags.
 * Each [Target] key is checked against a scratch JobSettings and kept as text. LoadProfile parses
 * <name>.ini from the first folder that holds it; ProfileNames lists the names the folders hold.
 */
#include "batch/marketplace_profile.h"

#include <algorithm>
#include <charconv>
#include <set>

#include "batch/job_fields.h"
#include "engine/ascii_case.h"
#include "engine/job_settings.h"
#include "ini/ini_section.h"
#include "platform/data_folder.h"

namespace zamo {
namespace {

namespace fs = std::filesystem;

constexpr std::uint64_t kKilobyte = 1024;

std::optional<double> NonNegative(std::string_view text) {
    const std::optional<double> n = ReadJobNumber(text);
    if (!n || *n < 0) return std::nullopt;
    return n;
}

std::optional<int> Side(std::string_view text) {
    const std::optional<double> n = NonNegative(text);
    // A side must be a whole number from 0 to 1000000: "800" passes, "800.5" and "-1" do not.
    if (!n || *n != double(int(*n)) || *n > 1e6) return std::nullopt;
    return int(*n);
}

std::optional<bool> Flag(std::string_view text) {
    if (text == "1") return true;
    if (text == "0") return false;
    return std::nullopt;
}

// "4:3" as its two numbers.
bool ReadAspect(std::string_view text, MarketplaceProfile& profile) {
    // Both parts must be nonzero whole sides: "4:3" gives 4 and 3, while "4:0" and "43" are
    // refused.
    const std::size_t colon = text.find(':');
    if (colon == text.npos) return false;
    const std::optional<int> w = Side(text.substr(0, colon)), h = Side(text.substr(colon + 1));
    if (!w || !h || *w == 0 || *h == 0) return false;
    profile.aspectWidth = *w;
    profile.aspectHeight = *h;
    return true;
}

bool ReadFormats(std::string_view text, MarketplaceProfile& profile) {
    static const std::set<std::string> known = {"jpeg", "png", "gif", "tiff", "webp", "bmp"};
    std::vector<std::string> formats;
    // Names are compared lowercased and "jpg" counts as "jpeg", so "JPG, png" gives jpeg and png;
    // one unknown name refuses the whole list, and so does an empty one.
    for (const std::string& part : SplitProfileNames(std::string(text))) {
        const std::string format = ToLowerAscii(part) == "jpg" ? "jpeg" : ToLowerAscii(part);
        if (!known.count(format)) return false;
        formats.push_back(format);
    }
    profile.formats = std::move(formats);
    return !profile.formats.empty();
}

// One [Profile] key into the profile; false for a value the key refuses.
bool ReadRule(const std::string& key, std::string_view value, MarketplaceProfile& p, bool& known) {
    // `known` stays true for every listed key, so the caller can tell a refused value from an
    // unknown key by this one flag.
    known = true;
    auto side = [&](int& out) {
        const auto n = Side(value);
        if (n) out = *n;
        return n.has_value();
    };
    auto percent = [&](double& out) {
        const auto n = NonNegative(value);
        if (n && *n <= 100) out = *n;
        return n && *n <= 100;
    };
    auto kilobytes = [&](std::uint64_t& out) {
        const auto n = NonNegative(value);
        // Fractions are allowed: "1.5" becomes 1536 bytes.
        if (n) out = std::uint64_t(*n * kKilobyte);
        return n.has_value();
    };
    auto flag = [&](bool& out) {
        const auto f = Flag(value);
        if (f) out = *f;
        return f.has_value();
    };
    // Keys arrive lowercased, so a key matches in any case; an empty name or picture is refused.
    if (key == "name") return !(p.title = std::string(value)).empty();
    if (key == "picture") return !(p.picture = std::string(value)).empty();
    if (key == "sidemeasure") {
        if (value != "longer" && value != "shorter") return false;
        p.longerSide = value == "longer";
        return true;
    }
    if (key == "minside") return side(p.minSide);
    if (key == "zoomside") return side(p.zoomSide);
    if (key == "maxside") return side(p.maxSide);
    if (key == "aspect") return ReadAspect(value, p);
    // The tolerance must lie below 1: "0.02" passes, "1" does not.
    if (key == "aspecttolerance") {
        const auto n = NonNegative(value);
        if (n && *n < 1) p.aspectTolerance = *n;
        return n && *n < 1;
    }
    if (key == "formats") return ReadFormats(value, p);
    if (key == "minkb") return kilobytes(p.minBytes);
    if (key == "maxkb") return kilobytes(p.maxBytes);
    if (key == "whiteborder") return percent(p.whiteBorderPercent);
    if (key == "minfill") return percent(p.minFill);
    if (key == "maxfill") return percent(p.maxFill);
    if (key == "srgb") return flag(p.srgb);
    if (key == "still") return flag(p.still);
    known = false;
    return false;
}

bool IsProfileName(const std::string& name) {
    // Only lowercase ASCII letters, digits, '-' and '_', up to 64 characters, so a name holds no
    // separator or dot and always points at a file directly inside a profile folder.
    return !name.empty() && name.size() <= 64 && std::all_of(name.begin(), name.end(), [](char c) {
        return (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-' || c == '_';
    });
}

}  // namespace

std::optional<std::string> ParseProfile(const std::string& text, const std::string& name, MarketplaceProfile& profile) {
    MarketplaceProfile read;
    read.name = name;
    // The title falls back to the file name when [Profile] gives no name key.
    read.title = name;
    auto readRule = [&](std::string_view key, std::string_view value) -> std::optional<std::string> {
        bool known = false;
        if (ReadRule(ToLowerAscii(std::string(key)), value, read, known)) return std::nullopt;
        if (!known) return "未知的键 " + std::string(key);
        return "键 " + std::string(key) + " 的值无效: " + std::string(value);
    };
    bool present = false;
    if (auto error = ReadIniSection(text, "Profile", readRule, &present)) return error;
    if (!present) return std::string("商城规则文件中没有 [Profile] 段");
    // [Target] values are tried on a throwaway job only to check them; the profile keeps each key
    // under the job field's own spelling, with its value text.
    JobSettings probe;
    auto readTarget = [&](std::string_view key, std::string_view value) -> std::optional<std::string> {
        if (auto error = SetJobField(probe, key, value)) return error;
        read.targetKeys.emplace_back(FindJobField(key)->key, std::string(value));
        return std::nullopt;
    };
    // Unlike [Profile], a missing [Target] section is no error.
    if (auto error = ReadIniSection(text, "Target", readTarget)) return error;
    profile = std::move(read);
    return std::nullopt;
}

std::vector<fs::path> ProfileFolders() {
    std::vector<fs::path> folders;
    // The per-user folder comes first, and only when one is known, so its files take the program's
    // place.
    if (const fs::path user = UserDataFolder(); !user.empty()) folders.push_back(user / "profiles");
    folders.push_back(RunningDataFolder() / "profiles");
    return folders;
}

std::optional<std::string> LoadProfile(const std::string& name, const std::vector<fs::path>& folders,
                                       MarketplaceProfile& profile) {
    // An invalid name gets the same message as a name no folder holds.
    if (IsProfileName(name)) {
        for (const fs::path& folder : folders) {
            const fs::path file = folder / (name + ".ini");
            std::error_code ec;
            // A missing file, or one that cannot be checked, sends the search on to the next
            // folder.
            if (!fs::is_regular_file(file, ec)) continue;
            std::string text;
            if (auto error = ReadJobFileText(file.string(), text)) return error;
            if (auto error = ParseProfile(text, name, profile)) return "商城规则 " + name + " 有误: " + *error;
            return std::nullopt;
        }
    }
    return "未知的商城规则: " + name;
}

std::vector<std::string> ProfileNames(const std::vector<fs::path>& folders) {
    std::set<std::string> names;
    for (const fs::path& folder : folders) {
        std::error_code ec;
        // A missing or unreadable folder sets `ec` and adds nothing; the set sorts the names and
        // keeps each once.
        for (const auto& entry : fs::directory_iterator(folder, ec)) {
            const fs::path& path = entry.path();
            // Stems that are not valid names, such as ones with capitals, are left out, so
            // LoadProfile accepts every listed name.
            if (path.extension() == ".ini" && IsProfileName(path.stem().string())) names.insert(path.stem().string());
        }
    }
    return {names.begin(), names.end()};
}

std::vector<std::string> SplitProfileNames(const std::string& list) {
    std::vector<std::string> names;
    std::size_t start = 0;
    // `<=` lets the part after the last comma be read: "a,,b " gives "a" and "b", and "" gives
    // nothing.
    while (start <= list.size()) {
        const std::size_t comma = std::min(list.find(',', start), list.size());
        const std::string part(TrimIniSpace(std::string_view(list).substr(start, comma - start)));
        if (!part.empty()) names.push_back(part);
        start = comma + 1;
    }
    return names;
}

}  // namespace zamo
