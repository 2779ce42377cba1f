#pragma once
// Job files: a whole job as an INI text, section [Job], one key per setting.
// zamo-batch runs them; the window saves and loads its jobs in the same form.

#include <optional>
#include <string>

#include "engine/job_settings.h"

namespace zamo {

// Reads `text` over the start values of a job. Keys that are missing keep
// their start value. Returns the message for the first unknown key or bad
// value (naming the key); `job` is then left as it was.
std::optional<std::string> ParseJobFile(const std::string& text, JobSettings& job);

// Reads the file at `path` like ParseJobFile; relative paths in it (border,
// watermark image, output folder) are taken from the file's folder.
std::optional<std::string> LoadJobFile(const std::string& path, JobSettings& job);

// The job as a job-file text that ParseJobFile reads back to the same job.
std::string JobFileText(const JobSettings& job);

}  // namespace zamo
