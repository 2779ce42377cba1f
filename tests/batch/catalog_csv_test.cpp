// The CSV reader on the quirks shop exports have, and the writer that gives
// back what it read.

#include <gtest/gtest.h>

#include "batch/catalog_csv.h"

namespace zamo {
namespace {

using Rows = std::vector<std::vector<std::string>>;

// Keeps only the field texts of each record, so a case can compare plain rows, dropping line
// numbers and whatever else a field carries.
Rows TextsOf(const CsvTable& table) {
    Rows rows;
    for (const CsvRecord& r : table.records) {
        rows.emplace_back();
        for (const CsvField& f : r.fields) rows.back().push_back(f.text);
    }
    return rows;
}

struct Case {
    const char* name;
    std::string text;
    Rows rows;
    std::vector<int> lines;  // each record's first line
};

TEST(CatalogCsvTest, ReadsWhatShopsWrite) {
    const std::vector<Case> cases = {
        {"plain", "a,b\n1,2\n", {{"a", "b"}, {"1", "2"}}, {1, 2}},
        {"no line end at the end", "a,b\n1,2", {{"a", "b"}, {"1", "2"}}, {1, 2}},
        {"CR LF", "a,b\r\n1,2\r\n", {{"a", "b"}, {"1", "2"}}, {1, 2}},
        {"comma in quotes", "\"x, y\",z\n", {{"x, y", "z"}}, {1}},
        {"doubled quotes", "\"say \"\"hi\"\"\",z\n", {{"say \"hi\"", "z"}}, {1}},
        {"line breaks in quotes", "\"a\r\nb\nc\",d\ne,f\n", {{"a\r\nb\nc", "d"}, {"e", "f"}}, {1, 4}},
        {"empty fields", ",,\n\"\",x,\n", {{"", "", ""}, {"", "x", ""}}, {1, 2}},
        {"quote inside a bare field", "5\" tile,x\n", {{"5\" tile", "x"}}, {1}},
        {"blank line", "a\n\nb\n", {{"a"}, {""}, {"b"}}, {1, 2, 3}},
    };
    for (const Case& c : cases) {
        CsvTable table;
        // ParseCsv returns std::nullopt on success and an error text otherwise.
        ASSERT_EQ(ParseCsv(c.text, table), std::nullopt) << c.name;
        EXPECT_EQ(TextsOf(table), c.rows) << c.name;
        std::vector<int> lines;
        for (const CsvRecord& r : table.records) lines.push_back(r.line);
        EXPECT_EQ(lines, c.lines) << c.name;
        // Written back unchanged, the table is the same text.
        EXPECT_EQ(CsvText(table), c.text) << c.name;
    }
}

TEST(CatalogCsvTest, AQuoteNeverClosedNamesTheLineItOpensOn) {
    CsvTable table;
    // The table is pre-filled so the test can see that a failed parse leaves it exactly as it was.
    table.records.push_back({{{"kept", false}}, 1});
    const auto error = ParseCsv("a,b\n1,\"two\nthree\n4,5\n", table);
    ASSERT_TRUE(error);
    EXPECT_NE(error->find("第2行"), std::string::npos) << *error;
    ASSERT_EQ(table.records.size(), 1u);  // left as it was
    EXPECT_EQ(table.records[0].fields[0].text, "kept");
}

TEST(CatalogCsvTest, AChangedFieldIsQuotedWhenItMustBe) {
    CsvTable table;
    ASSERT_EQ(ParseCsv("a,b\r\n1,2\r\n", table), std::nullopt);
    // The new text holds a comma and quotes, so it must be written quoted with the quotes doubled.
    // The address in field 0 has no comma, quote or line break and stays bare. The record keeps
    // the table's \r\n.
    table.records[1].fields[1].text = "x,\"y\"";
    table.records[1].fields[0].text = "https://cdn.example/p.jpg";
    EXPECT_EQ(CsvText(table), "a,b\r\nhttps://cdn.example/p.jpg,\"x,\"\"y\"\"\"\r\n");
}

}  // namespace
}  // namespace zamo
