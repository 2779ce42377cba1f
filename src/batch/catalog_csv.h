#pragma once
// CSV as shops export it (RFC 4180 and what spreadsheets add to it): fields
// in double quotes may hold commas, line breaks and doubled quotes; lines end
// in LF or CR LF. Each field remembers whether it was quoted, so a table
// written back keeps every field it did not change byte for byte.

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace zamo {

struct CsvField {
    std::string text;
    bool quoted = false;
};

struct CsvRecord {
    std::vector<CsvField> fields;
    int line = 0;  // the line of the text the record starts on, from 1
};

struct CsvTable {
    std::vector<CsvRecord> records;
    std::string lineEnd = "\n";   // the first line end outside quotes
    bool endsWithLineEnd = true;  // the last record is followed by a line end
};

// Reads `text` (already UTF-8, without a byte-order mark). Returns the message
// naming the line a quoted field started on when that field is never closed;
// `table` is then left as it was.
std::optional<std::string> ParseCsv(std::string_view text, CsvTable& table);

// The table as text: fields quoted when they were or when they must be, the
// table's own line ends.
std::string CsvText(const CsvTable& table);

}  // namespace zamo
