/*
 * Reads the brace templates used for output names and watermark texts. Walk is the one parser: it
 * hands literal characters and parsed placeholders to callbacks, and it stops on a malformed
 * template or a callback's error. TemplateError uses it only to check names against the table, and
 * ExpandTemplate uses it to build the text. CatalogOutputNames expands the name template per
 * distinct matched picture, makes the result a usable file name, and numbers clashes apart in list
 * order.
 */
#include "batch/catalog_template.h"

#include <map>

#include "engine/ascii_case.h"

namespace zamo {
namespace {

constexpr std::size_t kMaxNameBytes = 200;

struct Placeholder {
    std::string name;
    std::size_t width = 0;
};

// Walks `text`, handing literal text and placeholders to `literal` and
// `placeholder`; returns the message for a malformed template.
template <class Literal, class Fill>
std::optional<std::string> Walk(std::string_view text, Literal literal, Fill fill) {
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        // A doubled brace stands for one brace of that kind.
        if ((c == '{' || c == '}') && i + 1 < text.size() && text[i + 1] == c) {
            literal(c);
            ++i;
            continue;
        }
        // A single "}" that is not part of a placeholder is an error.
        if (c == '}') return "模板中的 } 没有对应的 {";
        if (c != '{') {
            literal(c);
            continue;
        }
        // The first "}" after the "{" closes the placeholder, so in "{a{b}" the name is "a{b".
        const std::size_t close = text.find('}', i);
        if (close == std::string_view::npos) return "模板中的 { 没有结束";
        std::string_view inside = text.substr(i + 1, close - i - 1);
        Placeholder p;
        if (const std::size_t colon = inside.find(':'); colon != std::string_view::npos) {
            const std::string_view width = inside.substr(colon + 1);
            // The width is one or two digits: "{n:04}" gives width 4, while "{n:}" or "{n:123}" is
            // an error.
            if (width.empty() || width.size() > 2 || width.find_first_not_of("0123456789") != std::string_view::npos)
                return "模板中 {" + std::string(inside) + "} 的位数不是数字";
            p.width = std::size_t(std::stoi(std::string(width)));
            inside = inside.substr(0, colon);
        }
        p.name = std::string(inside);
        // An error from the callback stops the walk and is returned as it is.
        if (auto error = fill(p)) return error;
        i = close;
    }
    return std::nullopt;
}

bool Refused(unsigned char c) {
    return c < 0x20 || c == 0x7F || std::string_view("/\\:*?\"<>|").find(char(c)) != std::string_view::npos;
}

// Cut at `bytes` without splitting a UTF-8 sequence.
void CutUtf8(std::string& text, std::size_t bytes) {
    if (text.size() <= bytes) return;
    while (bytes > 0 && (static_cast<unsigned char>(text[bytes]) & 0xC0) == 0x80) --bytes;
    text.resize(bytes);
}

}  // namespace

// Any brace counts, even in a template that would not parse.
bool HasPlaceholders(std::string_view text) { return text.find_first_of("{}") != std::string_view::npos; }

std::optional<std::string> TemplateError(const Catalog& catalog, std::string_view text) {
    return Walk(
        text, [](char) {},
        [&](const Placeholder& p) -> std::optional<std::string> {
            if (catalog.Knows(p.name)) return std::nullopt;
            return "商品表中没有 {" + p.name + "} 所指的列";
        });
}

std::string ExpandTemplate(const Catalog& catalog, const CatalogPicture& picture, std::string_view text) {
    std::string out;
    const auto error = Walk(
        text, [&](char c) { out += c; },
        [&](const Placeholder& p) -> std::optional<std::string> {
            std::string value = catalog.Value(picture, p.name);
            // Padding compares byte lengths: "7" with width 3 becomes "007", and a value already
            // that long or longer is left as it is.
            if (value.size() < p.width) value.insert(0, p.width - value.size(), '0');
            out += value;
            return std::nullopt;
        });
    // A malformed template is returned unchanged rather than partly filled.
    return error ? std::string(text) : out;
}

std::string SafeFileName(std::string_view name) {
    std::string safe;
    for (char c : name) safe += Refused(static_cast<unsigned char>(c)) ? '_' : c;
    // Spaces and dots are trimmed from both ends. A name made only of them becomes empty and then
    // "_".
    const std::size_t first = safe.find_first_not_of(" .");
    const std::size_t last = safe.find_last_not_of(" .");
    safe = first == std::string::npos ? std::string() : safe.substr(first, last - first + 1);
    // The cut happens after trimming, and with at most 200 bytes kept it stays within common
    // file-name limits.
    CutUtf8(safe, kMaxNameBytes);
    return safe.empty() ? "_" : safe;
}

CatalogNames CatalogOutputNames(const Catalog& catalog, const CatalogMatch& match, const std::vector<std::string>& list,
                                std::string_view nameTemplate) {
    CatalogNames result;
    result.names.resize(list.size());
    std::map<std::string, int> takenBy;         // name, lower-case → the position that took it
    std::map<std::string, std::string> nameOf;  // a picture's path → the name it took
    for (std::size_t position = 0; position < list.size(); ++position) {
        const int entry = match.pictureOf[position];
        if (entry < 0) continue;
        // The same path listed again reuses its first name, and no note is written.
        if (const auto it = nameOf.find(list[position]); it != nameOf.end()) {
            result.names[position] = it->second;  // the same picture listed again
            continue;
        }
        const std::string wanted =
            SafeFileName(ExpandTemplate(catalog, catalog.pictures[std::size_t(entry)], nameTemplate));
        std::string name = wanted;
        // Clashes are compared in lower case. If "a" is taken, "a_2" is tried, then "a_3", and so
        // on, each built from the wanted name.
        for (int n = 2; takenBy.count(ToLowerAscii(name)) != 0; ++n) name = wanted + "_" + std::to_string(n);
        if (name != wanted) {
            // The note names the position that holds the wanted name, whether it got that name
            // first or through numbering.
            const int first = takenBy[ToLowerAscii(wanted)];
            result.notes.push_back(list[position] + "的输出文件名" + wanted + "与" + list[std::size_t(first)] +
                                   "的相同,改为" + name + "。\r\n");
        }
        takenBy.emplace(ToLowerAscii(name), int(position));
        nameOf.emplace(list[position], name);
        result.names[position] = name;
    }
    return result;
}

}  // namespace zamo
