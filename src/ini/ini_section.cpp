/*
 * Splits job-file text into lines and reads one INI section at a time, handing each trimmed key
 * and value to a caller's reader whose first message ends the read. It also lists the section
 * names, builds the key and value messages, and loads a whole job file as raw bytes for these
 * readers.
 */
#include "ini/ini_section.h"

#include <filesystem>
#include <fstream>
#include <sstream>

#include "engine/ascii_case.h"

namespace zamo {

std::string_view TrimIniSpace(std::string_view s) {
    while (!s.empty() && (s.front() == ' ' || s.front() == '\t')) s.remove_prefix(1);
    while (!s.empty() && (s.back() == ' ' || s.back() == '\t' || s.back() == '\r')) s.remove_suffix(1);
    return s;
}

std::vector<std::string_view> IniLines(std::string_view text) {
    std::vector<std::string_view> lines;
    while (!text.empty()) {
        // The first CR or LF ends the line; npos means the rest of the text is a last line without
        // a break.
        const auto end = text.find_first_of("\r\n");
        lines.push_back(text.substr(0, end));
        // A final line break leaves the text empty and ends the loop, so no empty last line is
        // added; "a\n\nb" gives "a", "", "b".
        if (end == std::string_view::npos) break;
        // CR LF, LF and a lone CR each end one line.
        const std::size_t next = text.compare(end, 2, "\r\n") == 0 ? end + 2 : end + 1;
        text.remove_prefix(next);
    }
    return lines;
}

std::optional<std::string> ReadIniSection(const std::string& text, std::string_view section,
                                          const IniKeyReader& read, bool* present, bool skipBadLines) {
    const std::string header = ToLowerAscii("[" + std::string(section) + "]");
    if (present) *present = false;
    bool inSection = false;
    int lineNo = 0;
    for (std::string_view line : IniLines(text)) {
        ++lineNo;
        // The byte-order mark is looked for only on the first line and before trimming, so a mark
        // after leading blanks is kept.
        if (lineNo == 1 && line.starts_with("\xEF\xBB\xBF")) line.remove_prefix(3);
        line = TrimIniSpace(line);
        if (line.empty() || line[0] == ';' || line[0] == '#') continue;
        if (line.front() == '[') {
            // Section names match without regard to case, as in the INI files users come from.
            inSection = ToLowerAscii(std::string(line)) == header;
            // A header seen again reopens the section, so keys of a section split across the file
            // are all read, in file order.
            if (inSection && present) *present = true;
            continue;
        }
        if (!inSection) continue;
        const auto eq = line.find('=');
        if (eq == std::string_view::npos && skipBadLines) continue;
        if (eq == std::string_view::npos)
            return "任务文件第" + std::to_string(lineNo) + "行无法识别: " + std::string(line);
        // The name ends at the first '=', so a value may itself contain '='; a reader's message
        // stops the read at once.
        if (auto error = read(TrimIniSpace(line.substr(0, eq)), TrimIniSpace(line.substr(eq + 1)))) return error;
    }
    return std::nullopt;
}

std::vector<std::string> IniSectionNames(const std::string& text) {
    std::vector<std::string> names;
    for (std::string_view line : IniLines(text)) {
        line = TrimIniSpace(line);
        // Unlike ReadIniSection, a header here must end with ']' and keeps its case; "[]" gives an
        // empty name.
        if (line.size() >= 2 && line.front() == '[' && line.back() == ']')
            names.emplace_back(line.substr(1, line.size() - 2));
    }
    return names;
}

std::string UnknownKeyMessage(std::string_view name) { return "任务文件中有未知的键 " + std::string(name); }

std::string BadValueMessage(std::string_view name, std::string_view value) {
    return "任务文件中键 " + std::string(name) + " 的值无效: " + std::string(value);
}

std::optional<std::string> ReadJobFileText(const std::string& path, std::string& text) {
    std::error_code ec;
    // The error code keeps is_directory from throwing; a path that does not exist falls through to
    // the open failure below.
    if (std::filesystem::is_directory(path, ec)) return "任务文件是一个文件夹: " + path;
    // Binary mode keeps CR bytes in the text, which IniLines then treats as line ends.
    std::ifstream in(path, std::ios::binary);
    if (!in) return "无法打开任务文件 " + path;
    std::ostringstream content;
    content << in.rdbuf();
    if (in.bad()) return "无法读取任务文件 " + path;
    text = content.str();
    return std::nullopt;
}

}  // namespace zamo
