/*
 * Builds the file names and paths of saved pictures: the source's base name, or a prefix with the
 * zero-padded index, then an extension from the format; OutputPath packs the job's naming fields
 * into a NamingRule.
 */
#include "engine/output_name.h"

#include <algorithm>
#include <filesystem>

#include "engine/ascii_case.h"

namespace zamo {
namespace {

// Only '/' separates folders here; "a.b.jpg" gives "a.b", and a dotless name stays whole.
std::string BaseName(const std::string& path) {
    const auto slash = path.find_last_of('/');
    std::string name = slash == std::string::npos ? path : path.substr(slash + 1);
    const auto dot = name.find_last_of('.');
    if (dot != std::string::npos) name.erase(dot);
    return name;
}

// Only BMP is lower-cased; other formats keep their given case, so "JPG" gives ".JPG".
std::string Extension(const std::string& format) { return ToLowerAscii(format) == "bmp" ? "bmp" : format; }

}  // namespace

std::string OutputFileName(const NamingRule& rule, const std::string& sourcePath, int index) {
    std::string name;
    if (rule.rename) {
        std::string number = std::to_string(index);
        // Digits clamp to 0..64; index 7 at 4 digits gives "0007", while index 12345 stays whole.
        const int digits = std::clamp(rule.digits, 0, 64);
        if (int(number.size()) < digits) number.insert(0, std::size_t(digits) - number.size(), '0');
        name = rule.prefix + number;
    } else {
        name = BaseName(sourcePath);
    }
    return name + "." + Extension(rule.format);
}

std::string NamedOutputPath(const JobSettings& job, const std::string& name) {
    return (std::filesystem::path(job.outputFolder) / (name + "." + Extension(job.outputFormat))).string();
}

std::string OutputPath(const JobSettings& job, const std::string& sourcePath, int index) {
    const NamingRule rule{job.rename, job.renamePrefix, job.digits, job.outputFormat};
    return (std::filesystem::path(job.outputFolder) / OutputFileName(rule, sourcePath, index)).string();
}

}  // namespace zamo
