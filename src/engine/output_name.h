#pragma once
// File names of the saved pictures.

#include <string>

#include "engine/job_settings.h"

namespace zamo {

struct NamingRule {
    bool rename = false;             // build names from prefix and number
    std::string prefix = "Zamo_";
    int digits = 4;                  // zero-padded to at least this many digits
    std::string format = "JPG";      // the extension, as the format list shows it
};

// The output file name (no folder) of the list entry `index` with source
// `sourcePath`: the source's base name (cut at its last dot), or prefix + the
// index padded with zeros; then "." + the format, except BMP, which is always
// ".bmp".
std::string OutputFileName(const NamingRule& rule, const std::string& sourcePath, int index);

// The output path of the picture named `name` (no extension) in the job's
// output folder, with the job's extension.
std::string NamedOutputPath(const JobSettings& job, const std::string& name);

// The output path of list entry `index` in the job's output folder.
std::string OutputPath(const JobSettings& job, const std::string& sourcePath, int index);

}  // namespace zamo
