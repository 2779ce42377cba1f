#pragma once
// Several outputs of every picture from one job: each [Target.N] section of a
// job file is the [Job] with the section's keys replacing the job's, saved in
// its own sub-folder of the output folder.

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/job_settings.h"

namespace zamo {

// One output of every picture of a run.
struct OutputJob {
    std::string label;  // the target's folder; empty for a job without targets
    JobSettings job;    // the target's settings, its folder as the output folder, no targets
};

// Reads the [Target.N] sections of `text` in the order of N. Returns the
// message for a bad section name, a missing, repeated or unsafe folder, or a
// key or value the job refuses; `targets` is then left as it was.
std::optional<std::string> ReadTargetSections(const std::string& text, std::vector<OutputTarget>& targets);

// The sections that ReadTargetSections reads back to the same targets.
std::string TargetSectionsText(const std::vector<OutputTarget>& targets);

// The first fault of the targets, as ReadTargetSections reports it.
std::optional<std::string> TargetsError(const std::vector<OutputTarget>& targets);

// The outputs of the job: one per target, or the job itself when it has none.
std::vector<OutputJob> OutputJobs(const JobSettings& job);

// The job with a target's keys in place of its own; keys the job refuses are
// left out (TargetsError names them).
JobSettings TargetSettings(const JobSettings& job, const OutputTarget& target);

// The name a target's file is uploaded under: the same file name comes from
// every target, so the target's folder goes in front of it.
std::string TargetUploadName(const std::string& label, const std::string& fileName);

// The profile each target names (profile=), empty for a target without one.
std::vector<std::string> TargetProfileNames(const JobSettings& job);

// The key of a target's sub-folder.
inline constexpr const char* kTargetFolderKey = "folder";

// The key that names a marketplace profile: the target takes the profile's
// [Target] keys, and its own keys replace them.
inline constexpr std::string_view kTargetProfileKey = "profile";

}  // namespace zamo
