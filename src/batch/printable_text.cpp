/*
 * Escapes text for output, using Utf8Length to decide whether the bytes at a position form a valid
 * UTF-8 sequence that is kept whole.
 */
#include "batch/printable_text.h"

#include <cstdio>

#include "batch/utf8_sequence.h"

namespace zamo {
namespace {

std::string Escaped(const char* format, unsigned value) {
    char text[8];
    std::snprintf(text, sizeof text, format, value);
    return text;
}

}  // namespace

std::string PrintableText(std::string_view text) {
    std::string printable;
    printable.reserve(text.size());
    for (std::size_t i = 0; i < text.size();) {
        const unsigned char c = static_cast<unsigned char>(text[i]);
        const std::size_t length = Utf8Length(text, i);
        // Length 0 marks a byte that starts no valid sequence; only that one byte is escaped, and
        // the scan resumes at the next.
        if (length == 0) {
            printable += Escaped("\\x%02x", c);
            ++i;
        } else if (length == 2 && c == 0xC2 && static_cast<unsigned char>(text[i + 1]) < 0xA0) {
            printable += Escaped("\\u%04x", static_cast<unsigned char>(text[i + 1]));
            i += 2;
        } else if (length > 1) {
            printable.append(text, i, length);
            i += length;
        } else {
            switch (c) {
                case '\n':
                    printable += "\\n";
                    break;
                case '\r':
                    printable += "\\r";
                    break;
                case '\t':
                    printable += "\\t";
                    break;
                default:
                    printable += c < 0x20 || c == 0x7F ? Escaped("\\x%02x", c) : std::string(1, char(c));
            }
            ++i;
        }
    }
    return printable;
}

std::string PrintableLine(std::string_view line) {
    const bool ended = line.ends_with("\r\n");
    // Only a final CR LF is kept as it is; a lone trailing LF or CR is escaped along with the rest
    // of the text.
    return PrintableText(line.substr(0, line.size() - (ended ? 2 : 0))) + (ended ? "\r\n" : "");
}

}  // namespace zamo
