#pragma once
// The line reading shared by the sections of a job file: one section at a
// time, other sections skipped, so each reader only knows its own keys.

#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace zamo {

// Without leading spaces and tabs and without trailing spaces, tabs and CR.
std::string_view TrimIniSpace(std::string_view s);

// The lines of `text`: CR LF, LF and a lone CR each end a line.
std::vector<std::string_view> IniLines(std::string_view text);

// Called per key of the section; returns the message for a bad key or value.
using IniKeyReader = std::function<std::optional<std::string>(std::string_view name, std::string_view value)>;

// Reads the keys of `[section]` (its name matched without regard to ASCII
// case) in `text` in file order: a leading UTF-8
// byte-order mark, empty lines and ';' or '#' comments are skipped, names
// and values are trimmed. Returns the first message of `read`, or one for a
// line without "=" inside the section, unless `skipBadLines` passes such
// lines over. `present` tells whether the section header appears at all.
std::optional<std::string> ReadIniSection(const std::string& text, std::string_view section,
                                          const IniKeyReader& read, bool* present = nullptr,
                                          bool skipBadLines = false);

// The names of the sections of `text` in file order, as written (without brackets).
std::vector<std::string> IniSectionNames(const std::string& text);

// The messages for a key a section does not know and for a value it refuses.
std::string UnknownKeyMessage(std::string_view name);
std::string BadValueMessage(std::string_view name, std::string_view value);

// The whole text of the job file at `path`; returns the message when it cannot be read.
std::optional<std::string> ReadJobFileText(const std::string& path, std::string& text);

}  // namespace zamo
