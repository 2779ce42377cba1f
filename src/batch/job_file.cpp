/*
 * Reads and writes a job as INI text. ParseJobFile fills a copy of the given settings from [Job]
 * and the [Target.N] sections. LoadJobFile reads a file through ParseJobFile, then ties relative
 * paths to the file's folder. JobFileText writes the same layout back, and each reader changes the
 * caller's settings only once every step has succeeded.
 */
#include "batch/job_file.h"

#include <filesystem>

#include "ini/ini_section.h"
#include "batch/job_fields.h"
#include "batch/output_targets.h"

namespace zamo {

std::optional<std::string> ParseJobFile(const std::string& text, JobSettings& job) {
    // Work on a copy, so a bad key half way through leaves `job` untouched; keys absent from the
    // text keep the caller's values.
    JobSettings parsed = job;
    auto readKey = [&](std::string_view name, std::string_view value) { return SetJobField(parsed, name, value); };
    bool present = false;
    if (auto error = ReadIniSection(text, "Job", readKey, &present)) return error;
    // Running every picture with start values is never what a file without its section meant.
    if (!present) return std::string("任务文件中没有 [Job] 段");
    if (auto error = ReadTargetSections(text, parsed.targets)) return error;
    job = parsed;
    return std::nullopt;
}

std::optional<std::string> LoadJobFile(const std::string& path, JobSettings& job) {
    std::string text;
    if (auto error = ReadJobFileText(path, text)) return error;
    JobSettings parsed = job;
    if (auto error = ParseJobFile(text, parsed)) return error;
    // Paths in a job file are relative to the file, so a job travels with its frames.
    const std::filesystem::path folder = std::filesystem::path(path).parent_path();
    // Example: for "/jobs/a.ini", "frames/b.png" becomes "/jobs/frames/b.png"; empty values, the
    // no-border name and absolute paths stay as they are.
    const auto fromFileFolder = [&](std::string& p) {
        if (!p.empty() && p != kNoBorderName && std::filesystem::path(p).is_relative())
            p = (folder / p).lexically_normal().string();
    };
    for (std::string* p : {&parsed.borderFile, &parsed.watermarkImage, &parsed.outputFolder}) fromFileFolder(*p);
    // Target keys are stored under the field's own spelling, so these exact names match.
    for (OutputTarget& target : parsed.targets)
        for (auto& [key, value] : target.keys)
            if (key == "borderFile" || key == "watermarkImage") fromFileFolder(value);
    job = parsed;
    return std::nullopt;
}

std::string JobFileText(const JobSettings& job) {
    std::string text = "[Job]\n";
    for (const JobField& f : JobFields()) text += f.key + "=" + f.format(job) + "\n";
    return text + TargetSectionsText(job.targets);
}

}  // namespace zamo
