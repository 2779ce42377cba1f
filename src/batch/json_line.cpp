/*
 * Turns the outcome of a picture, or a problem in a catalog line, into one line of JSON built by
 * hand. JsonString escapes each value, walking the text one UTF-8 sequence at a time.
 * PictureJsonLine and CatalogJsonLine join the escaped values into objects with a fixed key order.
 */
#include "batch/json_line.h"

#include <cstdio>

#include "batch/error_log.h"
#include "batch/utf8_sequence.h"

namespace zamo {
namespace {

const char* StatusName(PictureStatus status) {
    switch (status) {
        case PictureStatus::Saved: return "saved";
        case PictureStatus::Failed: return "failed";
        case PictureStatus::Skipped: return "skipped";
    }
    // Reached only for a value outside the three enumerators, which is then reported as failed.
    return "failed";
}

}  // namespace

// Precondition: both `picture` and `outcome` are set, since both are dereferenced.
PictureRecord FinishedPictureRecord(const RunProgress& p) {
    return {p.picture->position,
            p.picture->source,
            p.picture->outputs,
            p.succeeded ? PictureStatus::Saved : PictureStatus::Failed,
            ErrorLinesText(p.outcome->errorLines),
            p.outcome->milliseconds};
}

std::string JsonString(const std::string& text) {
    std::string json = "\"";
    for (std::size_t i = 0; i < text.size();) {
        const unsigned char c = static_cast<unsigned char>(text[i]);
        // Zero marks a byte that starts no valid sequence; only that byte is replaced, and the
        // walk resumes at the next one.
        const std::size_t length = Utf8Length(text, i);
        if (length == 0) {
            json += "\\ufffd";
            ++i;
            continue;
        }
        // A multi-byte sequence needs no escaping in JSON and is copied whole.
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
    // The array appears only with two or more outputs; with one, "output" already holds it, and
    // with none "output" is an empty string.
    if (r.outputs.size() > 1) {
        for (const std::string& output : r.outputs) outputs += (outputs.empty() ? "" : ",") + JsonString(output);
        outputs = ",\"outputs\":[" + outputs + "]";
    }
    const std::string first = r.outputs.empty() ? std::string() : r.outputs.front();
    return "{\"index\":" + std::to_string(r.index) + ",\"source\":" + JsonString(r.source) +
           ",\"output\":" + JsonString(first) + outputs + ",\"status\":\"" + StatusName(r.status) +
           "\",\"error\":" + JsonString(r.error) + ",\"ms\":" + std::to_string(r.ms) + "}";
}

std::string CatalogJsonLine(const std::string& catalog, int line, const std::string& error) {
    return "{\"catalog\":" + JsonString(catalog) + ",\"line\":" + std::to_string(line) +
           ",\"status\":\"failed\",\"error\":" + JsonString(error) + "}";
}

}  // namespace zamo
