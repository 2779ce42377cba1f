// The product table written back with the uploaded addresses, imported again.

#include <gtest/gtest.h>

#include "batch/catalog_write_back.h"
#include "test_pictures.h"

namespace zamo {
namespace {

std::vector<std::vector<std::string>> Texts(const CsvTable& table) {
    std::vector<std::vector<std::string>> rows;
    for (const CsvRecord& r : table.records) {
        rows.emplace_back();
        for (const CsvField& f : r.fields) rows.back().push_back(f.text);
    }
    return rows;
}

TEST(CatalogWriteBackTest, AddressesFilledEverythingElseKept) {
    const struct {
        const char* file;
        const char* column;  // where the addresses go
    } cases[] = {
        {"shopify_products.csv", "Image Src"},
        {"generic_excel.csv", "url"},
        {"taobao_gb18030.csv", "新图片"},
    };
    test::ScratchDir dir;
    for (const auto& c : cases) {
        Catalog before;
        ASSERT_EQ(ReadCatalog(std::string(ZAMO_CATALOG_DATA) + "/" + c.file, std::nullopt, before), std::nullopt);
        const std::string original = test::ReadText(before.path);
        // Every picture but the last was uploaded; one address holds a comma and a colon.
        std::vector<std::string> addresses;
        // One address per picture except the last, which stays empty as if its upload failed. The
        // comma forces quoting, and the port adds a colon.
        for (std::size_t i = 0; i + 1 < before.pictures.size(); ++i)
            addresses.push_back("http://127.0.0.1:2121/pics/" + std::to_string(i) + "_a,b.JPG");
        addresses.emplace_back();
        const std::string out = dir / (std::string("out_") + c.file);
        // Writes to a separate file; std::nullopt means the write succeeded.
        ASSERT_EQ(WriteCatalogBack(before, addresses, out), std::nullopt) << c.file;
        EXPECT_EQ(test::ReadText(before.path), original) << c.file << ": the table itself is never changed";

        Catalog after;
        ASSERT_EQ(ReadCatalog(out, std::nullopt, after), std::nullopt) << c.file;
        // Reading the written file back must detect the same layout, encoding, byte order mark and
        // line end as the source.
        EXPECT_EQ(after.format, before.format) << c.file;
        EXPECT_EQ(after.encoding.encoding, before.encoding.encoding) << c.file;
        EXPECT_EQ(after.encoding.byteOrderMark, before.encoding.byteOrderMark) << c.file;
        EXPECT_EQ(after.table.lineEnd, before.table.lineEnd) << c.file;
        // Same record indices and same picture count, so the written table keeps every record in
        // place.
        ASSERT_EQ(after.rows, before.rows) << c.file;
        ASSERT_EQ(after.pictures.size(), before.pictures.size()) << c.file;
        const int column = after.Column(c.column);
        ASSERT_GE(column, 0) << c.file;
        for (std::size_t i = 0; i < before.pictures.size(); ++i) {
            const CatalogPicture& p = after.pictures[i];
            EXPECT_EQ(p.position, before.pictures[i].position) << c.file;
            const std::string field = after.table.records[std::size_t(p.record)].fields[std::size_t(column)].text;
            // In a Taobao table the picture reference itself becomes the uploaded address, and a
            // picture that was not uploaded keeps its old reference.
            if (before.format == CatalogFormat::Taobao) {
                EXPECT_EQ(p.reference, addresses[i].empty() ? before.pictures[i].reference : addresses[i]) << c.file;
            } else if (!addresses[i].empty()) {
                EXPECT_EQ(field, addresses[i]) << c.file;
            } else {
                const auto& old = before.table.records[std::size_t(p.record)].fields;
                // A picture that was not uploaded keeps the column's old text, or "" when its
                // record was shorter than the column.
                EXPECT_EQ(field, std::size_t(column) < old.size() ? old[std::size_t(column)].text : "") << c.file;
            }
        }
        // Every other field is as it was.
        auto expected = Texts(before.table);
        auto got = Texts(after.table);
        for (int record : before.rows) {
            auto& row = got[std::size_t(record)];
            if (std::size_t(column) < row.size()) row[std::size_t(column)].clear();
            auto& old = expected[std::size_t(record)];
            if (std::size_t(column) < old.size()) old[std::size_t(column)].clear();
            old.resize(row.size());
        }
        // A generic table gains a "url" header at the end of its first record.
        if (before.format == CatalogFormat::Generic) expected[0].push_back("url");
        EXPECT_EQ(got, expected) << c.file;
    }
}

TEST(CatalogWriteBackTest, TheTableItselfIsNotAPlaceToWrite) {
    test::ScratchDir dir;
    test::WriteText(dir / "t.csv", "file\na.jpg\n");
    Catalog c;
    ASSERT_EQ(ReadCatalog(dir / "t.csv", std::nullopt, c), std::nullopt);
    // Writing over the table's own path is refused with an error, and the file keeps its bytes.
    EXPECT_TRUE(WriteCatalogBack(c, {"http://x/a.jpg"}, dir / "t.csv"));
    EXPECT_EQ(test::ReadText(dir / "t.csv"), "file\na.jpg\n");
}

}  // namespace
}  // namespace zamo
