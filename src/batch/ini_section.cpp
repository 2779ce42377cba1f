/*
 * Reads INI-style job files. ReadIniSection scans the text line by line and tracks whether the
 * latest header names the requested section. It hands each trimmed key and value inside that
 * section to the caller's reader, and stops at the first message from either itself or the reader.
 */
#include "ini_section.h"

#include <fstream>
#include <sstream>

namespace zamo {

// Only spaces and tabs are trimmed in front; a trailing CR is trimmed as well, so files with CR LF
// line ends read like LF ones.
std::string_view TrimIniSpace(std::string_view s) {
    while (!s.empty() && (s.front() == ' ' || s.front() == '\t')) s.remove_prefix(1);
    while (!s.empty() && (s.back() == ' ' || s.back() == '\t' || s.back() == '\r')) s.remove_suffix(1);
    return s;
}

std::optional<std::string> ReadIniSection(const std::string& text, std::string_view section,
                                          const IniKeyReader& read, bool* present) {
    const std::string header = "[" + std::string(section) + "]";
    if (present) *present = false;
    std::istringstream in(text);
    std::string raw;
    bool inSection = false;
    int lineNo = 0;
    while (std::getline(in, raw)) {
        ++lineNo;
        std::string_view line = TrimIniSpace(raw);
        // A UTF-8 byte-order mark is removed only from the first line.
        if (lineNo == 1 && line.starts_with("\xEF\xBB\xBF")) line.remove_prefix(3);
        // Comment lines are skipped inside and outside sections; text after a value on the same
        // line stays part of the value.
        if (line.empty() || line[0] == ';' || line[0] == '#') continue;
        if (line.front() == '[') {
            // Any other header ends the section, and a repeated header of the same section resumes
            // it.
            inSection = line == header;
            if (inSection && present) *present = true;
            continue;
        }
        if (!inSection) continue;
        const auto eq = line.find('=');
        // lineNo counts every line, blanks and comments included, so the message points at the
        // file's real line.
        if (eq == std::string_view::npos)
            return "任务文件第" + std::to_string(lineNo) + "行无法识别: " + std::string(line);
        // An empty key, as in "=x", is still passed to the reader, which decides whether to accept
        // it.
        if (auto error = read(TrimIniSpace(line.substr(0, eq)), TrimIniSpace(line.substr(eq + 1)))) return error;
    }
    return std::nullopt;
}

std::string UnknownKeyMessage(std::string_view name) { return "任务文件中有未知的键 " + std::string(name); }

std::string BadValueMessage(std::string_view name, std::string_view value) {
    return "任务文件中键 " + std::string(name) + " 的值无效: " + std::string(value);
}

std::optional<std::string> ReadJobFileText(const std::string& path, std::string& text) {
    // Binary mode keeps every byte, CRs included, for the section reader to trim.
    std::ifstream in(path, std::ios::binary);
    if (!in) return "无法打开任务文件 " + path;
    std::ostringstream content;
    content << in.rdbuf();
    text = content.str();
    return std::nullopt;
}

}  // namespace zamo
