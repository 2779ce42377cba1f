/*
 * Sorts an embedded ICC profile into a colour kind from two things: the header's data colour space
 * and the text of the first 'desc' tag. Description walks the tag table, checking each entry and
 * offset against the buffer, and hands the tag to DescriptionText. DescriptionText reads either
 * the ASCII text of v2 or the first UTF-16 record of v4. The colour space field settles CMYK, grey
 * and non-RGB profiles, and only RGB profiles are matched by words in the lowercased description.
 * ColourName prefers that description and falls back to a fixed name for each kind.
 */
#include "engine/icc_colour.h"

#include <algorithm>
#include <cctype>
#include <string_view>

namespace zamo {
namespace {

std::uint32_t Be32(const std::uint8_t* p) {
    return std::uint32_t(p[0]) << 24 | std::uint32_t(p[1]) << 16 | std::uint32_t(p[2]) << 8 | std::uint32_t(p[3]);
}

// ICC header: the data colour space at byte 16, the tag count at 128, then
// 12-byte entries (signature, offset, size).
constexpr std::size_t kHeaderSize = 128;
constexpr std::size_t kColourSpaceAt = 16;

// The text of a 'desc' tag: ICC v2 textDescriptionType (ASCII count and
// bytes) or v4 multiLocalizedUnicodeType (UTF-16BE, the first record).
std::string DescriptionText(const std::uint8_t* tag, std::size_t size) {
    // Both forms need at least the 4-byte type, 4 reserved bytes and a 4-byte field at offset 8.
    if (size < 12) return {};
    const std::string_view type(reinterpret_cast<const char*>(tag), 4);
    std::string text;
    if (type == "desc") {
        // The stated count is clamped to the bytes the tag really holds, so a count that is too
        // large stops at the tag's end.
        const std::size_t count = std::min<std::size_t>(Be32(tag + 8), size - 12);
        text.assign(reinterpret_cast<const char*>(tag + 12), count);
    } else if (type == "mluc" && size >= 28) {
        // The first record's byte length and its offset from the tag start. A size of 28 or more
        // guarantees that bytes 20 to 27 exist.
        const std::size_t length = Be32(tag + 20), offset = Be32(tag + 24);
        if (offset > size || length > size - offset) return {};
        // Latin letters are enough to name the space; other characters become '?'.
        for (std::size_t i = offset; i + 1 < offset + length; i += 2) {
            const unsigned unit = unsigned(tag[i]) << 8 | tag[i + 1];
            text += unit < 0x80 ? char(unit) : '?';
        }
    }
    // The text ends at its first NUL, and any trailing whitespace is then dropped.
    text.erase(std::find(text.begin(), text.end(), '\0'), text.end());
    while (!text.empty() && std::isspace(static_cast<unsigned char>(text.back()))) text.pop_back();
    return text;
}

std::string Description(const std::uint8_t* data, std::size_t size) {
    // The header plus the 4-byte tag count.
    if (size < kHeaderSize + 4) return {};
    const std::uint32_t tags = Be32(data + kHeaderSize);
    for (std::uint32_t i = 0; i < tags; ++i) {
        const std::size_t entry = kHeaderSize + 4 + std::size_t(i) * 12;
        // A tag count larger than the table the buffer holds ends the walk instead of reading past
        // the end.
        if (entry + 12 > size) break;
        if (std::string_view(reinterpret_cast<const char*>(data + entry), 4) != "desc") continue;
        const std::size_t offset = Be32(data + entry + 4), length = Be32(data + entry + 8);
        // Only the first 'desc' entry is used. If it points outside the buffer, no description is
        // given, even when a later entry would fit.
        if (offset > size || length > size - offset) return {};
        return DescriptionText(data + offset, length);
    }
    return {};
}

bool Names(const std::string& lower, std::initializer_list<std::string_view> words) {
    return std::any_of(words.begin(), words.end(), [&](std::string_view w) { return lower.find(w) != lower.npos; });
}

}  // namespace

PictureColour ClassifyIccProfile(const std::uint8_t* data, std::size_t size) {
    PictureColour colour;
    // Fewer than 128 bytes cannot hold the header, so the colour space field cannot be read.
    if (!data || size < kHeaderSize) {
        colour.kind = ColourKind::Other;
        return colour;
    }
    colour.description = Description(data, size);
    std::string lower = colour.description;
    std::transform(lower.begin(), lower.end(), lower.begin(), [](unsigned char c) { return char(std::tolower(c)); });
    const std::string_view space(reinterpret_cast<const char*>(data + kColourSpaceAt), 4);
    // The colour space field decides first, and the description is consulted only for "RGB ".
    if (space == "CMYK") {
        colour.kind = ColourKind::Cmyk;
    } else if (space == "GRAY") {
        colour.kind = ColourKind::Grey;
    } else if (space != "RGB ") {
        colour.kind = ColourKind::Other;
    } else if (Names(lower, {"srgb", "61966-2"})) {
        // "sRGB IEC61966-2.1" and its many copies; scRGB and e-sRGB are other spaces.
        colour.kind = Names(lower, {"scrgb", "e-srgb", "esrgb"}) ? ColourKind::OtherRgb : ColourKind::Srgb;
    } else if (Names(lower, {"adobe rgb", "adobergb", "a98", "compatible with adobe"})) {
        colour.kind = ColourKind::AdobeRgb;
    } else {
        colour.kind = ColourKind::OtherRgb;
    }
    return colour;
}

std::string ColourName(const PictureColour& colour) {
    // A profile's own description wins over the kind's fixed name.
    if (!colour.description.empty()) return colour.description;
    switch (colour.kind) {
        case ColourKind::Untagged:
            return "无色彩配置文件";
        case ColourKind::Srgb:
            return "sRGB";
        case ColourKind::AdobeRgb:
            return "Adobe RGB";
        case ColourKind::OtherRgb:
            return "RGB";
        case ColourKind::Cmyk:
            return "CMYK";
        case ColourKind::Grey:
            return "灰度";
        case ColourKind::Other:
            return "未知色彩空间";
    }
    return {};
}

}  // namespace zamo
