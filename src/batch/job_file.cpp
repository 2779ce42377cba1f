#include "job_file.h"

#include <charconv>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <string_view>
#include <vector>

#include "ascii_case.h"
#include "ini_section.h"

namespace zamo {
namespace {

bool ToInt(std::string_view s, long min, long max, int& out) {
    long v = 0;
    auto [end, ec] = std::from_chars(s.data(), s.data() + s.size(), v);
    if (ec != std::errc() || end != s.data() + s.size() || v < min || v > max) return false;
    out = int(v);
    return true;
}

template <class F>
bool ToFloat(std::string_view s, F& out) {
    double v = 0;
    auto [end, ec] = std::from_chars(s.data(), s.data() + s.size(), v);
    if (ec != std::errc() || end != s.data() + s.size() || !std::isfinite(v)) return false;
    out = F(v);
    return true;
}

template <class F>
std::string FromFloat(F v) {
    char buf[64];
    auto [end, ec] = std::to_chars(buf, buf + sizeof buf, v);
    return ec == std::errc() ? std::string(buf, end) : std::string("0");
}

bool ToBool(std::string_view s, bool& out) {
    if (s != "0" && s != "1") return false;
    out = s == "1";
    return true;
}

bool ToMatrix(std::string_view s, ColorMatrix& out) {
    ColorMatrix m{};
    for (int k = 0; k < 25; ++k) {
        const auto comma = s.find(',');
        if ((comma == std::string_view::npos) != (k == 24)) return false;
        if (!ToFloat(TrimIniSpace(s.substr(0, comma)), m[k / 5][k % 5])) return false;
        s = comma == std::string_view::npos ? std::string_view{} : s.substr(comma + 1);
    }
    out = m;
    return true;
}

std::string FromMatrix(const ColorMatrix& m) {
    std::string text;
    for (int k = 0; k < 25; ++k) text += (k ? "," : "") + FromFloat(m[k / 5][k % 5]);
    return text;
}

// "#RRGGBB" to a colour with red in the low byte.
bool ToColor(std::string_view s, std::uint32_t& out) {
    if (s.size() != 7 || s[0] != '#') return false;
    unsigned rgb = 0;
    auto [end, ec] = std::from_chars(s.data() + 1, s.data() + 7, rgb, 16);
    if (ec != std::errc() || end != s.data() + 7) return false;
    out = ((rgb >> 16) & 0xFF) | (rgb & 0xFF00) | ((rgb & 0xFF) << 16);
    return true;
}

std::string FromColor(std::uint32_t c) {
    char buf[8];
    std::snprintf(buf, sizeof buf, "#%02X%02X%02X", c & 0xFF, (c >> 8) & 0xFF, (c >> 16) & 0xFF);
    return buf;
}

bool ToFormat(std::string_view s, std::string& out) {
    const std::string lower = ToLowerAscii(std::string(s));
    for (const char* f : {"JPG", "PNG", "GIF", "TIFF", "BMP"}) {
        if (lower == ToLowerAscii(f)) {
            out = f;
            return true;
        }
    }
    return false;
}

// A file-name prefix must stay a name: no folder parts.
bool ToPrefix(std::string_view s, std::string& out) {
    if (s.find_first_of(std::string_view("/\\\0", 3)) != std::string_view::npos) return false;
    out = std::string(s);
    return true;
}

struct Key {
    const char* name;
    std::function<bool(std::string_view, JobSettings&)> parse;
    std::function<std::string(const JobSettings&)> format;
};

#define INT_KEY(field, min, max)                                                                \
    Key{#field, [](std::string_view s, JobSettings& j) { return ToInt(s, min, max, j.field); }, \
        [](const JobSettings& j) { return std::to_string(j.field); }}
#define FLOAT_KEY(field)                                                                    \
    Key{#field, [](std::string_view s, JobSettings& j) { return ToFloat(s, j.field); },    \
        [](const JobSettings& j) { return FromFloat(j.field); }}
#define BOOL_KEY(name, field)                                                               \
    Key{name, [](std::string_view s, JobSettings& j) { return ToBool(s, j.field); },       \
        [](const JobSettings& j) { return std::string(j.field ? "1" : "0"); }}
#define TEXT_KEY(field)                                                                     \
    Key{#field, [](std::string_view s, JobSettings& j) { j.field = std::string(s); return true; }, \
        [](const JobSettings& j) { return j.field; }}

const std::vector<Key>& Keys() {
    static const std::vector<Key> keys = {
        INT_KEY(sizeMode, 0, kSizeModeCount - 1),
        FLOAT_KEY(width),
        FLOAT_KEY(height),
        BOOL_KEY("cropToFit", cropToFit),
        INT_KEY(xCutMode, 0, 2),
        INT_KEY(yCutMode, 0, 2),
        FLOAT_KEY(pictureStartX),
        FLOAT_KEY(pictureStartY),
        Key{"colorMatrix", [](std::string_view s, JobSettings& j) { return ToMatrix(s, j.colorMatrix); },
            [](const JobSettings& j) { return FromMatrix(j.colorMatrix); }},
        TEXT_KEY(borderFile),
        BOOL_KEY("textWatermark", textWatermark),
        TEXT_KEY(watermarkText),
        TEXT_KEY(fontName),
        INT_KEY(textSize, 1, 1000),
        Key{"textColor", [](std::string_view s, JobSettings& j) { return ToColor(s, j.textColor); },
            [](const JobSettings& j) { return FromColor(j.textColor); }},
        INT_KEY(textPosition, kNoPosition, 5),
        FLOAT_KEY(textPosX),
        FLOAT_KEY(textPosY),
        BOOL_KEY("imageWatermark", imageWatermark),
        TEXT_KEY(watermarkImage),
        Key{"imageScale",
            [](std::string_view s, JobSettings& j) { return ToFloat(s, j.imageScale) && j.imageScale > 0; },
            [](const JobSettings& j) { return FromFloat(j.imageScale); }},
        Key{"watermarkOpacity",
            [](std::string_view s, JobSettings& j) {
                int opacity = 0;
                if (!ToInt(s, 0, 100, opacity)) return false;
                j.watermarkMatrix[3][3] = float(opacity) / 100.0f;
                return true;
            },
            [](const JobSettings& j) { return std::to_string(int(std::lround(j.watermarkMatrix[3][3] * 100))); }},
        INT_KEY(imagePosition, kNoPosition, 5),
        FLOAT_KEY(imagePosX),
        FLOAT_KEY(imagePosY),
        INT_KEY(rotationMode, 0, 6),
        INT_KEY(blurAmount, 0, 500),
        Key{"outputFormat", [](std::string_view s, JobSettings& j) { return ToFormat(s, j.outputFormat); },
            [](const JobSettings& j) { return j.outputFormat; }},
        INT_KEY(jpegQuality, 0, 100),
        BOOL_KEY("rename", rename),
        Key{"renamePrefix", [](std::string_view s, JobSettings& j) { return ToPrefix(s, j.renamePrefix); },
            [](const JobSettings& j) { return j.renamePrefix; }},
        INT_KEY(digits, 0, 64),
        BOOL_KEY("saveErrorLog", saveErrorLog),
        TEXT_KEY(outputFolder),
    };
    return keys;
}

const Key* FindKey(std::string_view name) {
    for (const Key& k : Keys())
        if (name == k.name) return &k;
    return nullptr;
}

}  // namespace

std::optional<std::string> ParseJobFile(const std::string& text, JobSettings& job) {
    JobSettings parsed = job;
    auto readKey = [&](std::string_view name, std::string_view value) -> std::optional<std::string> {
        const Key* key = FindKey(name);
        if (!key) return UnknownKeyMessage(name);
        if (!key->parse(value, parsed)) return BadValueMessage(name, value);
        return std::nullopt;
    };
    if (auto error = ReadIniSection(text, "Job", readKey)) return error;
    job = parsed;
    return std::nullopt;
}

std::optional<std::string> LoadJobFile(const std::string& path, JobSettings& job) {
    std::string text;
    if (auto error = ReadJobFileText(path, text)) return error;
    JobSettings parsed = job;
    if (auto error = ParseJobFile(text, parsed)) return error;
    // Paths in a job file are relative to the file, so a job travels with its frames.
    const std::filesystem::path folder = std::filesystem::path(path).parent_path();
    for (std::string* p : {&parsed.borderFile, &parsed.watermarkImage, &parsed.outputFolder}) {
        if (!p->empty() && *p != kNoBorderName && std::filesystem::path(*p).is_relative())
            *p = (folder / *p).lexically_normal().string();
    }
    job = parsed;
    return std::nullopt;
}

std::string JobFileText(const JobSettings& job) {
    std::string text = "[Job]\n";
    for (const Key& k : Keys()) text += std::string(k.name) + "=" + k.format(job) + "\n";
    return text;
}

}  // namespace zamo
