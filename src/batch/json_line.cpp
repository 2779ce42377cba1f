#include "batch/json_line.h"

#include <cstdio>

namespace zamo {
namespace {

// The length of the valid UTF-8 sequence at text[i], or 0 when there is none.
std::size_t Utf8Length(const std::string& text, std::size_t i) {
    const auto byte = [&](std::size_t k) { return static_cast<unsigned char>(text[k]); };
    const unsigned char c = byte(i);
    std::size_t length;
    unsigned char low = 0x80, high = 0xBF;  // bounds of the second byte
    if (c < 0x80) return 1;
    if (c >= 0xC2 && c <= 0xDF) length = 2;
    else if (c >= 0xE0 && c <= 0xEF) {
        length = 3;
        if (c == 0xE0) low = 0xA0;       // no overlong forms
        if (c == 0xED) high = 0x9F;      // no surrogates
    } else if (c >= 0xF0 && c <= 0xF4) {
        length = 4;
        if (c == 0xF0) low = 0x90;
        if (c == 0xF4) high = 0x8F;      // nothing past U+10FFFF
    } else {
        return 0;
    }
    if (i + length > text.size()) return 0;
    if (byte(i + 1) < low || byte(i + 1) > high) return 0;
    for (std::size_t k = 2; k < length; ++k)
        if (byte(i + k) < 0x80 || byte(i + k) > 0xBF) return 0;
    return length;
}

const char* StatusName(PictureStatus status) {
    switch (status) {
        case PictureStatus::Saved: return "saved";
        case PictureStatus::Failed: return "failed";
        case PictureStatus::Skipped: return "skipped";
    }
    return "failed";
}

}  // namespace

std::string JsonString(const std::string& text) {
    std::string json = "\"";
    for (std::size_t i = 0; i < text.size();) {
        const unsigned char c = static_cast<unsigned char>(text[i]);
        const std::size_t length = Utf8Length(text, i);
        if (length == 0) {
            json += "\\ufffd";
            ++i;
            continue;
        }
        if (length > 1) {
            json.append(text, i, length);
            i += length;
            continue;
        }
        switch (c) {
            case '"': json += "\\\""; break;
            case '\\': json += "\\\\"; break;
            case '\n': json += "\\n"; break;
            case '\r': json += "\\r"; break;
            case '\t': json += "\\t"; break;
            case '\b': json += "\\b"; break;
            case '\f': json += "\\f"; break;
            default:
                if (c < 0x20 || c == 0x7F) {
                    char escaped[8];
                    std::snprintf(escaped, sizeof escaped, "\\u%04x", c);
                    json += escaped;
                } else {
                    json += char(c);
                }
        }
        ++i;
    }
    return json + "\"";
}

std::string PictureJsonLine(const PictureRecord& r) {
    std::string outputs;
    if (r.outputs.size() > 1) {
        for (const std::string& output : r.outputs) outputs += (outputs.empty() ? "" : ",") + JsonString(output);
        outputs = ",\"outputs\":[" + outputs + "]";
    }
    const std::string first = r.outputs.empty() ? std::string() : r.outputs.front();
    return "{\"index\":" + std::to_string(r.index) + ",\"source\":" + JsonString(r.source) +
           ",\"output\":" + JsonString(first) + outputs + ",\"status\":\"" + StatusName(r.status) +
           "\",\"error\":" + JsonString(r.error) + ",\"ms\":" + std::to_string(r.ms) + "}";
}

}  // namespace zamo
