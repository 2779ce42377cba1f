#include <algorithm>
#include <array>
#include <cctype>
#include <charconv>
#include <limits>
#include <optional>
#include <string_view>

#include "net/ftp_transfer.h"

namespace zamo {

namespace {

using std::string_view;

bool AllDigits(string_view text) {
    return !text.empty() && std::all_of(text.begin(), text.end(), [](unsigned char c) { return std::isdigit(c); });
}

// A size too large for 64 bits reads as the largest: a listing's absurd
// figure stays absurd rather than turning into 0.
std::int64_t Number(string_view text) {
    std::int64_t value = 0;
    if (std::from_chars(text.data(), text.data() + text.size(), value).ec == std::errc::result_out_of_range)
        return std::numeric_limits<std::int64_t>::max();
    return value;
}

std::string Lower(string_view text) {
    std::string lower(text);
    std::transform(lower.begin(), lower.end(), lower.begin(), [](unsigned char c) { return char(std::tolower(c)); });
    return lower;
}

struct Word {
    string_view text;
    std::size_t end = 0;  // offset just past the word in its line
};

// The whitespace-separated words of a line with where each one ends.
std::vector<Word> Words(string_view line) {
    std::vector<Word> words;
    std::size_t i = 0;
    while (true) {
        i = line.find_first_not_of(" \t", i);
        if (i == string_view::npos) return words;
        const std::size_t end = std::min(line.find_first_of(" \t", i), line.size());
        words.push_back({line.substr(i, end - i), end});
        i = end;
    }
}

// "type=file;size=1535;modify=20261212100000; name": facts, one space, the name.
std::optional<ListedEntry> MlsdEntry(string_view line) {
    const std::size_t space = line.find(' ');
    if (space == string_view::npos || space == 0 || line[space - 1] != ';') return std::nullopt;
    string_view facts = line.substr(0, space);
    if (facts.find('=') == string_view::npos) return std::nullopt;
    ListedEntry entry{std::string(line.substr(space + 1))};
    while (!facts.empty()) {
        const std::size_t semicolon = facts.find(';');
        const string_view fact = facts.substr(0, semicolon);
        facts.remove_prefix(std::min(facts.size(), semicolon + 1));
        const std::size_t equals = fact.find('=');
        if (equals == string_view::npos) continue;
        const std::string key = Lower(fact.substr(0, equals));
        const std::string value = Lower(fact.substr(equals + 1));
        if (key == "type") {
            if (value == "cdir" || value == "pdir") return std::nullopt;
            entry.directory = value == "dir";
        }
        if (key == "size") entry.bytes = Number(fact.substr(equals + 1));
    }
    return entry;
}

bool IsMonth(string_view word) {
    static constexpr std::array<string_view, 12> kMonths{"jan", "feb", "mar", "apr", "may", "jun",
                                                         "jul", "aug", "sep", "oct", "nov", "dec"};
    return word.size() == 3 && std::find(kMonths.begin(), kMonths.end(), Lower(word)) != kMonths.end();
}

bool IsDay(string_view word) { return word.size() <= 2 && AllDigits(word); }

// "10:00" or "2025": what ends the date.
bool IsTimeOrYear(string_view word) {
    return (word.size() == 4 && AllDigits(word)) || (word.size() == 5 && word[2] == ':');
}

// "-rw-r--r-- 1 owner group 1535 Dec 12 10:00 name": the size is the number
// before the month; owner or group may be missing. The name starts one space
// after the time or year and may hold spaces. SFTP servers built on paramiko
// put the day first: "1535 12 Dec 10:00 name".
std::optional<ListedEntry> UnixEntry(string_view line) {
    if (line.size() < 10 || string_view("-dlbcps").find(line[0]) == string_view::npos) return std::nullopt;
    const std::vector<Word> words = Words(line);
    for (std::size_t m = 2; m + 2 < words.size(); ++m) {
        if (!IsMonth(words[m].text)) continue;
        const bool dayFirst = m >= 3 && IsDay(words[m - 1].text) && IsTimeOrYear(words[m + 1].text);
        const std::size_t size = dayFirst ? m - 2 : m - 1;
        const std::size_t dateEnd = dayFirst ? m + 1 : m + 2;
        if (!AllDigits(words[size].text) || (!dayFirst && !AllDigits(words[m + 1].text))) continue;
        // The day-first date is padded to one width, so its name is what follows the spaces.
        const std::size_t nameStart =
            dayFirst ? line.find_first_not_of(' ', words[dateEnd].end) : words[dateEnd].end + 1;
        if (nameStart >= line.size()) return std::nullopt;
        ListedEntry entry{std::string(line.substr(nameStart)), Number(words[size].text), line[0] == 'd'};
        // A link shows its target after " -> ".
        if (line[0] == 'l') entry.name = entry.name.substr(0, entry.name.find(" -> "));
        return entry;
    }
    return std::nullopt;
}

// "12-12-26  10:00AM  1535 name" or "12-12-26  10:00AM  <DIR>  name".
std::optional<ListedEntry> DosEntry(string_view line) {
    const std::vector<Word> words = Words(line);
    if (words.size() < 4) return std::nullopt;
    const string_view date = words[0].text, time = words[1].text, size = words[2].text;
    if (date.size() < 8 || date[2] != '-' || date[5] != '-') return std::nullopt;
    if (time.size() < 6 || (time.substr(time.size() - 2) != "AM" && time.substr(time.size() - 2) != "PM"))
        return std::nullopt;
    const bool directory = size == "<DIR>";
    if (!directory && !AllDigits(size)) return std::nullopt;
    const std::size_t nameStart = line.find_first_not_of(" \t", words[2].end);
    return ListedEntry{std::string(line.substr(nameStart)), directory ? 0 : Number(size), directory};
}

std::optional<ListedEntry> Entry(string_view line) {
    if (auto entry = MlsdEntry(line)) return entry;
    if (auto entry = UnixEntry(line)) return entry;
    return DosEntry(line);
}

}  // namespace

std::vector<ListedEntry> ParseListing(const std::string& text) {
    std::vector<ListedEntry> entries;
    string_view rest = text;
    while (!rest.empty()) {
        const std::size_t newline = rest.find('\n');
        string_view line = rest.substr(0, newline);
        rest.remove_prefix(newline == string_view::npos ? rest.size() : newline + 1);
        if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
        const std::optional<ListedEntry> entry = Entry(line);
        if (entry && entry->name != "." && entry->name != "..") entries.push_back(*entry);
    }
    return entries;
}

}  // namespace zamo
