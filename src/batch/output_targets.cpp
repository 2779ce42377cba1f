/*
 * Handles the [Target.N] sections that give a job several outputs. ReadTargetSections collects the
 * sections in order of N and stores each key under the job field's own spelling. It then checks
 * the whole list with TargetsError before replacing the caller's list. OutputJobs turns each
 * target into full settings through TargetSettings, placing its files in a subfolder of the job's
 * output folder, and TargetSectionsText writes the targets back.
 */
#include "batch/output_targets.h"

#include <algorithm>
#include <charconv>
#include <filesystem>
#include <map>
#include <set>

#include "batch/job_fields.h"
#include "batch/marketplace_profile.h"
#include "engine/ascii_case.h"
#include "ini/ini_section.h"

namespace zamo {
namespace {

namespace fs = std::filesystem;

constexpr std::string_view kSectionPrefix = "target.";

// N of a "[Target.N]" section; 0 for another section, -1 for a bad N.
int TargetNumber(const std::string& section) {
    const std::string lower = ToLowerAscii(section);
    // Compared lowercased, so "[TARGET.2]" counts too: "[Target.2]" gives 2, "[Target.02]" and
    // "[Target.0]" give -1, and "[Job]" gives 0.
    if (!lower.starts_with(kSectionPrefix)) return 0;
    const std::string_view digits = std::string_view(lower).substr(kSectionPrefix.size());
    int n = 0;
    auto [end, ec] = std::from_chars(digits.data(), digits.data() + digits.size(), n);
    if (ec != std::errc() || end != digits.data() + digits.size() || n < 1 || digits.starts_with('0')) return -1;
    return n;
}

// The folder as it is compared: no "." parts, no trailing slash.
std::string NormalFolder(const std::string& folder) {
    // "web/./small/" becomes "web/small", and "." becomes empty so it counts as unset.
    std::string normal = fs::path(folder).lexically_normal().generic_string();
    while (normal.size() > 1 && normal.back() == '/') normal.pop_back();
    return normal == "." ? std::string() : normal;
}

std::optional<std::string> FolderError(const std::string& folder, int number) {
    const std::string where = "输出规格" + std::to_string(number) + "的文件夹";
    const std::string normal = NormalFolder(folder);
    if (normal.empty()) return where + "未设置 (folder=)";
    // A target folder must be a relative path with '/' separators and no ".." part, so it lies
    // under the run's output folder.
    if (fs::path(folder).is_absolute() || folder.find('\\') != std::string::npos)
        return where + "必须是输出文件夹中的子文件夹: " + folder;
    for (const fs::path& part : fs::path(normal))
        if (part == "..") return where + "不能包含 \"..\": " + folder;
    return std::nullopt;
}

}  // namespace

std::optional<std::string> TargetsError(const std::vector<OutputTarget>& targets) {
    std::set<std::string> folders;
    for (std::size_t i = 0; i < targets.size(); ++i) {
        const OutputTarget& target = targets[i];
        const int number = int(i) + 1;
        if (auto error = FolderError(target.folder, number)) return error;
        // Normalised first, so "web" and "web/" count as the same folder.
        if (!folders.insert(NormalFolder(target.folder)).second)
            return "输出规格" + std::to_string(number) + "的文件夹与其他输出规格相同: " + target.folder;
        for (const auto& [key, value] : target.keys) {
            // Each target's files go under the run's one output folder.
            if (ToLowerAscii(key) == "outputfolder") return "输出规格中不能设置 outputFolder, 请用 folder";
            // A profile value must name a profile that loads now; any other key is tried on a
            // throwaway job.
            if (key == kTargetProfileKey) {
                MarketplaceProfile profile;
                if (auto error = LoadProfile(value, ProfileFolders(), profile)) return error;
                continue;
            }
            JobSettings probe;
            if (auto error = SetJobField(probe, key, value)) return error;
        }
    }
    return std::nullopt;
}

std::optional<std::string> ReadTargetSections(const std::string& text, std::vector<OutputTarget>& targets) {
    std::map<int, std::string> sections;  // by N, so [Target.2] above [Target.1] still comes second
    for (const std::string& name : IniSectionNames(text)) {
        const int n = TargetNumber(name);
        if (n < 0) return "任务文件中的段名无效: [" + name + "]";
        // Other sections are skipped, and a second section with the same N is ignored by emplace.
        if (n > 0) sections.emplace(n, name);
    }
    std::vector<OutputTarget> read;
    for (const auto& [n, name] : sections) {
        OutputTarget target;
        auto readKey = [&](std::string_view key, std::string_view value) -> std::optional<std::string> {
            // folder is not a job field and is kept apart from the keys.
            if (ToLowerAscii(std::string(key)) == kTargetFolderKey) {
                target.folder = std::string(value);
                return std::nullopt;
            }
            const JobField* field = FindJobField(key);
            const bool profile = ToLowerAscii(std::string(key)) == kTargetProfileKey;
            if (!field && !profile) return UnknownKeyMessage(key);
            const std::string name = profile ? std::string(kTargetProfileKey) : field->key;
            // A key given twice: the later value holds, as in [Job].
            auto same =
                std::find_if(target.keys.begin(), target.keys.end(), [&](const auto& kv) { return kv.first == name; });
            if (same != target.keys.end()) target.keys.erase(same);
            target.keys.emplace_back(name, std::string(value));
            return std::nullopt;
        };
        if (auto error = ReadIniSection(text, name, readKey)) return error;
        read.push_back(std::move(target));
    }
    // Checked only after every section is read, so a folder repeated across sections is caught.
    if (auto error = TargetsError(read)) return error;
    targets = std::move(read);
    return std::nullopt;
}

std::string TargetSectionsText(const std::vector<OutputTarget>& targets) {
    std::string text;
    for (std::size_t i = 0; i < targets.size(); ++i) {
        // Targets are numbered by position, so sections read as 2 and 5 are written back as 1 and
        // 2.
        text += "\n[Target." + std::to_string(i + 1) + "]\n";
        text += std::string(kTargetFolderKey) + "=" + targets[i].folder + "\n";
        for (const auto& [key, value] : targets[i].keys) text += key + "=" + value + "\n";
    }
    return text;
}

JobSettings TargetSettings(const JobSettings& job, const OutputTarget& target) {
    JobSettings settings = job;
    // Each output's settings carry no targets of their own.
    settings.targets.clear();
    // The profile's keys first: the section's own keys replace them.
    for (const auto& [key, value] : target.keys) {
        MarketplaceProfile profile;
        // A profile that does not load is skipped, and the result of each SetJobField is not
        // looked at.
        if (key != kTargetProfileKey || LoadProfile(value, ProfileFolders(), profile)) continue;
        for (const auto& [profileKey, profileValue] : profile.targetKeys)
            SetJobField(settings, profileKey, profileValue);
    }
    for (const auto& [key, value] : target.keys)
        if (key != kTargetProfileKey) SetJobField(settings, key, value);
    return settings;
}

std::vector<OutputJob> OutputJobs(const JobSettings& job) {
    // Without targets the job is its own single output, with an empty label.
    if (job.targets.empty()) return {OutputJob{{}, job}};
    std::vector<OutputJob> outputs;
    for (const OutputTarget& target : job.targets) {
        JobSettings settings = TargetSettings(job, target);
        // Example: output folder "/out" and folder "web/" give "/out/web".
        settings.outputFolder = (fs::path(job.outputFolder) / NormalFolder(target.folder)).string();
        outputs.push_back({target.folder, std::move(settings)});
    }
    return outputs;
}

std::vector<std::string> TargetProfileNames(const JobSettings& job) {
    std::vector<std::string> names;
    for (const OutputTarget& target : job.targets) {
        // One entry per target, empty when the target names no profile, so the list lines up with
        // job.targets.
        names.emplace_back();
        for (const auto& [key, value] : target.keys)
            if (key == kTargetProfileKey) names.back() = value;
    }
    return names;
}

std::string TargetUploadName(const std::string& label, const std::string& fileName) {
    // "web/small/" and "a.jpg" give "web_small_a.jpg".
    std::string prefix = NormalFolder(label);
    std::replace(prefix.begin(), prefix.end(), '/', '_');
    return prefix + "_" + fileName;
}

}  // namespace zamo
