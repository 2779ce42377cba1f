/*
 * Writes a PictureCheck in two forms: indented text lines (the picture, then its profiles at two
 * spaces and their checks at four), and one JSON object built by hand, with JsonString quoting
 * every string.
 */
#include "batch/preflight_report.h"

#include "batch/json_line.h"

namespace zamo {

std::vector<std::string> PictureCheckLines(const PictureCheck& check) {
    std::vector<std::string> lines;
    // The source appears in brackets only when the file was made from another picture.
    lines.push_back(check.source.empty() ? check.path : check.path + " (" + check.source + ")");
    for (const ProfileVerdict& profile : check.profiles) {
        lines.push_back("  " + profile.profile + " " + profile.title + ": " + VerdictText(profile.verdict));
        for (const CheckResult& c : profile.checks)
            lines.push_back("    [" + std::string(VerdictText(c.verdict)) + "] " + c.message);
    }
    return lines;
}

std::string PictureCheckJson(const PictureCheck& check) {
    auto field = [](const char* name, const std::string& value) {
        return "\"" + std::string(name) + "\":" + JsonString(value);
    };
    std::string json = "{" + field("path", check.path);
    if (!check.source.empty()) json += "," + field("source", check.source);
    // Verdicts are written by their JSON names (pass, warn, fail), not by the words used in the
    // text lines.
    json += "," + field("verdict", VerdictName(check.verdict)) + ",\"profiles\":[";
    for (std::size_t i = 0; i < check.profiles.size(); ++i) {
        const ProfileVerdict& p = check.profiles[i];
        // A comma goes before every object except the first, for profiles and for checks, and each
        // object closes its checks array before the next one starts.
        json += (i ? ",{" : "{") + field("profile", p.profile) + "," + field("title", p.title) + "," +
                field("verdict", VerdictName(p.verdict)) + ",\"checks\":[";
        for (std::size_t j = 0; j < p.checks.size(); ++j) {
            const CheckResult& c = p.checks[j];
            json += (j ? ",{" : "{") + field("check", c.check) + "," + field("verdict", VerdictName(c.verdict)) + "," +
                    field("value", c.value) + "," + field("limit", c.limit) + "," + field("message", c.message) + "}";
        }
        json += "]}";
    }
    return json + "]}";
}

}  // namespace zamo
