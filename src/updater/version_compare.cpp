/*
 * Splits each version into digit strings with their leading zeros removed, then compares them part
 * by part. Within a part, the shorter string is smaller and strings of the same length compare as
 * text, which gives numeric order for any number of digits. A missing part is an empty string, the
 * same as a stripped "0", so "2.2" equals "2.2.0".
 */
#include "updater/version_compare.h"

#include <algorithm>
#include <string>
#include <vector>

#include "updater/trimmed.h"

namespace zamo {

namespace {

// The numbers of a version without their leading zeros, kept as digits so
// that no length overflows; nullopt unless every part is digits.
std::optional<std::vector<std::string_view>> Numbers(std::string_view text) {
    text = Trimmed(text);
    if (text.empty()) return std::nullopt;
    std::vector<std::string_view> numbers;
    while (true) {
        const std::size_t dot = text.find('.');
        std::string_view part = text.substr(0, dot);
        if (part.empty() || !std::all_of(part.begin(), part.end(), [](char c) { return c >= '0' && c <= '9'; }))
            return std::nullopt;
        // "007" becomes "7" and "0" becomes empty, since find_first_not_of gives npos, clamped to
        // the size. Zero therefore matches the empty padding used for missing parts.
        part.remove_prefix(std::min(part.find_first_not_of('0'), part.size()));
        numbers.push_back(part);
        if (dot == std::string_view::npos) return numbers;
        text.remove_prefix(dot + 1);
    }
}

int CompareNumbers(std::string_view a, std::string_view b) {
    // With leading zeros gone, more digits means larger: "10" against "9" gives 1.
    if (a.size() != b.size()) return a.size() < b.size() ? -1 : 1;
    const int order = a.compare(b);
    // Reduces compare()'s result to -1, 0 or 1.
    return (order > 0) - (order < 0);
}

}  // namespace

std::optional<int> CompareVersions(std::string_view a, std::string_view b) {
    const auto left = Numbers(a);
    const auto right = Numbers(b);
    if (!left || !right) return std::nullopt;
    for (std::size_t i = 0; i < std::max(left->size(), right->size()); ++i) {
        const std::string_view x = i < left->size() ? (*left)[i] : std::string_view{};
        const std::string_view y = i < right->size() ? (*right)[i] : std::string_view{};
        if (const int order = CompareNumbers(x, y); order != 0) return order;
    }
    return 0;
}

bool IsNewerVersion(std::string_view published, std::string_view installed) {
    const auto order = CompareVersions(published, installed);
    // A text that is not a version is never newer.
    return order && *order > 0;
}

}  // namespace zamo
