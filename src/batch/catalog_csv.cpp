/*
 * Parses CSV text into records of fields and writes such a table back as text. ParseCsv walks the
 * text once. A line counter advances on every line end, including those inside quoted fields, so
 * each record knows the line it starts on. It also keeps the first line end it meets between
 * records, and whether the text ended with one. CsvText quotes a field that was quoted or that
 * could not be read back bare, writes the table's single line end between records, and adds one
 * after the last record only when the parsed text ended with one.
 */
#include "batch/catalog_csv.h"

#include <utility>

namespace zamo {
namespace {

bool AtLineEnd(std::string_view text, std::size_t i) { return text[i] == '\n' || text[i] == '\r'; }

// The length of the line end at text[i]: CR LF, LF or a lone CR.
std::size_t LineEndLength(std::string_view text, std::size_t i) {
    // CR LF counts as one line end, so "a\r\nb" at the CR gives 2, while a CR that is last in the
    // text or is followed by anything else gives 1.
    return text[i] == '\r' && i + 1 < text.size() && text[i + 1] == '\n' ? 2 : 1;
}

// Counts line ends the same way LineEndLength reads them: a CR LF is counted once, through its LF.
// For example, "x\r\ny\rz" gives 2.
int LinesIn(std::string_view text) {
    int lines = 0;
    for (std::size_t i = 0; i < text.size(); ++i)
        if (text[i] == '\n' || (text[i] == '\r' && (i + 1 == text.size() || text[i + 1] != '\n'))) ++lines;
    return lines;
}

}  // namespace

std::optional<std::string> ParseCsv(std::string_view text, CsvTable& table) {
    // The table is built into a local, so `table` is assigned only after the whole text has
    // parsed.
    CsvTable read;
    bool lineEndSeen = false;
    int line = 1;
    std::size_t i = 0;
    // Empty text gives no records, and the defaults "\n" and endsWithLineEnd true stay in place.
    while (i < text.size()) {
        CsvRecord record;
        record.line = line;
        // Each pass reads one field. A comma starts the next field, and anything else ends the
        // record, so an empty line becomes one record holding one empty bare field.
        for (;;) {
            CsvField field;
            if (i < text.size() && text[i] == '"') {
                // A quoted field ends at a quote that is not doubled.
                const int startLine = line;
                field.quoted = true;
                std::size_t j = i + 1;
                for (;;) {
                    // The text ran out before a closing quote; the message names the line where
                    // the quote opened.
                    if (j >= text.size()) return "第" + std::to_string(startLine) + "行: 引号中的内容没有结束";
                    if (text[j] == '"') {
                        if (j + 1 < text.size() && text[j + 1] == '"') {
                            field.text += '"';
                            j += 2;
                            continue;
                        }
                        ++j;
                        break;
                    }
                    field.text += text[j];
                    ++j;
                }
                // Line ends inside the quoted span move the counter, so a field "a\nb" makes the
                // next record start one line later.
                line += LinesIn(text.substr(i, j - i));
                i = j;
                // Spreadsheets keep what follows a closing quote before the next comma.
                while (i < text.size() && text[i] != ',' && !AtLineEnd(text, i)) field.text += text[i++];
            } else {
                while (i < text.size() && text[i] != ',' && !AtLineEnd(text, i)) field.text += text[i++];
            }
            record.fields.push_back(std::move(field));
            if (i < text.size() && text[i] == ',') {
                ++i;
                continue;
            }
            break;
        }
        read.records.push_back(std::move(record));
        // Text that ends without a line end is marked so. Text that ends with one leaves the loop
        // through the while test instead, so no empty record is added after it.
        if (i >= text.size()) {
            read.endsWithLineEnd = false;
            break;
        }
        const std::size_t end = LineEndLength(text, i);
        // Only the first line end between records is kept; line ends inside quotes never reach
        // this point.
        if (!lineEndSeen) read.lineEnd = std::string(text.substr(i, end));
        lineEndSeen = true;
        i += end;
        ++line;
    }
    table = std::move(read);
    return std::nullopt;
}

std::string CsvText(const CsvTable& table) {
    std::string text;
    for (std::size_t r = 0; r < table.records.size(); ++r) {
        const std::vector<CsvField>& fields = table.records[r].fields;
        for (std::size_t f = 0; f < fields.size(); ++f) {
            // Each field except the first is preceded by a comma.
            if (f > 0) text += ',';
            const std::string& value = fields[f].text;
            // A bare field may hold a quote, only not at its start.
            if (!fields[f].quoted && value.find_first_of(",\r\n") == std::string::npos &&
                (value.empty() || value.front() != '"')) {
                text += value;
                continue;
            }
            text += '"';
            // Each quote inside the field is doubled, so ParseCsv reads it back as one quote.
            for (char c : value) text += c == '"' ? std::string("\"\"") : std::string(1, c);
            text += '"';
        }
        // A line end follows every record except the last; the last gets one only when the parsed
        // text ended with one.
        if (r + 1 < table.records.size() || table.endsWithLineEnd) text += table.lineEnd;
    }
    return text;
}

}  // namespace zamo
