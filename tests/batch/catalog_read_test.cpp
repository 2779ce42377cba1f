// The three layouts read from files as shops export them, and the tables
// refused before any picture is touched.

#include <gtest/gtest.h>

#include "batch/catalog.h"
#include "test_pictures.h"

namespace zamo {
namespace {

// Joins the folder given by ZAMO_CATALOG_DATA with a file name from the shipped sample tables.
std::string Data(const std::string& name) { return std::string(ZAMO_CATALOG_DATA) + "/" + name; }

Catalog Read(const std::string& path, std::optional<CatalogFormat> format = std::nullopt) {
    Catalog catalog;
    const auto error = ReadCatalog(path, format, catalog);
    // The streamed *error is evaluated only when the check fails, that is only when error holds a
    // value, so the dereference never reads an empty optional.
    EXPECT_EQ(error, std::nullopt) << *error;
    return catalog;
}

std::vector<std::string> References(const Catalog& c) {
    std::vector<std::string> refs;
    // Renders each picture as "reference@position", so the order, the reference as written and the
    // position within its product are compared in one vector.
    for (const CatalogPicture& p : c.pictures) refs.push_back(p.reference + "@" + std::to_string(p.position));
    return refs;
}

// What a picture's line gives for a name: {picture, name, value}.
struct Value {
    int picture;
    const char* name;
    std::string value;
};

// Value accepts a column header or a short name in different cases and spellings, as the cases
// below mix "sku", "Variant_SKU", "HANDLE" and "pos".
void ExpectValues(const Catalog& c, const std::vector<Value>& values) {
    for (const Value& v : values)
        EXPECT_EQ(c.Value(c.pictures[std::size_t(v.picture)], v.name), v.value) << v.picture << " " << v.name;
}

TEST(CatalogReadTest, ShopifyExportOnePictureALine) {
    const Catalog c = Read(Data("shopify_products.csv"));
    EXPECT_EQ(c.format, CatalogFormat::Shopify);
    EXPECT_EQ(c.encoding.encoding, TextEncoding::Utf8);
    // Positions restart per product: the three shirt pictures are 1 to 3, and the tote is 1 again.
    EXPECT_EQ(References(c), (std::vector<std::string>{"Linen-Shirt_Front.jpg@1", "linen-shirt_back.jpg@2",
                                                       "linen shirt detail.png@3", "tote.jpg@1"}));
    // The first line's body spans two lines of the file.
    EXPECT_EQ(c.LineOf(c.pictures[0]), 2);
    EXPECT_EQ(c.LineOf(c.pictures[1]), 4);
    // A variant line keeps its own SKU and price; a picture-only line takes the product's.
    ExpectValues(c, {
                        {0, "Body (HTML)", "<p>Soft cotton, relaxed fit.</p>\n<p>Machine wash \"cold\".</p>"},
                        {1, "sku", "LS-BLU-M"},
                        {1, "price", "41.00"},
                        {2, "title", "Linen Shirt, Blue"},
                        {2, "Variant_SKU", "LS-BLU-S"},
                        {2, "pos", "3"},
                        {3, "HANDLE", "canvas-tote"},
                    });
}

TEST(CatalogReadTest, GenericTableFromASpreadsheetWithMarkAndCrLf) {
    const Catalog c = Read(Data("generic_excel.csv"));
    EXPECT_EQ(c.format, CatalogFormat::Generic);
    EXPECT_TRUE(c.encoding.byteOrderMark);
    EXPECT_EQ(c.table.lineEnd, "\r\n");
    // References are kept as written, with a folder prefix or with no extension, and every picture
    // of a generic table has position 1.
    EXPECT_EQ(References(c), (std::vector<std::string>{"IMG_0001.JPG@1", "shoots/IMG_0002.jpg@1", "img_0003@1"}));
    ExpectValues(c,
                 {{0, "product_name", "Mug, white"}, {0, "note", "says \"hi\""}, {1, "Product Name", "Mug\r\nblack"}});
    EXPECT_EQ(c.LineOf(c.pictures[2]), 5);
    EXPECT_FALSE(c.Knows("pos")) << "a generic table knows its columns only";
    EXPECT_TRUE(c.Knows("sku"));
}

// Shared by both encodings, so the GB18030 file and its UTF-8 copy must give the same references
// and values. The short name "title" gives the same text as the Taobao column 宝贝名称.
void ExpectTaobaoRows(const Catalog& c) {
    EXPECT_EQ(c.format, CatalogFormat::Taobao);
    EXPECT_EQ(References(c), (std::vector<std::string>{"白色T恤正面@1", "白色T恤背面@2", "帆布包@1"}));
    ExpectValues(c, {
                        {1, "title", "纯棉T恤 男款, 白色"},
                        {1, "宝贝名称", "纯棉T恤 男款, 白色"},
                        {1, "sku", "TX-001-白"},
                        {0, "宝贝价格", "59.00"},
                        {2, "price", "35.50"},
                        {2, "description", "<p>大容量\n可折叠</p>"},
                    });
    EXPECT_EQ(c.LineOf(c.pictures[2]), 5);
}

TEST(CatalogReadTest, TaobaoDataPackInGb18030OrUtf8) {
    const Catalog gb = Read(Data("taobao_gb18030.csv"));
    EXPECT_EQ(gb.encoding.encoding, TextEncoding::Gb18030);
    EXPECT_EQ(gb.table.lineEnd, "\r\n");
    ExpectTaobaoRows(gb);

    test::ScratchDir dir;
    std::string utf8;
    // Re-encodes the GB18030 table's text as UTF-8, so a second read must detect UTF-8 and still
    // find the same rows.
    ASSERT_EQ(EncodeText(CsvText(gb.table), TextEncoding::Utf8, false, utf8), std::nullopt);
    test::WriteText(dir / "utf8.csv", utf8);
    const Catalog u = Read(dir / "utf8.csv");
    EXPECT_EQ(u.encoding.encoding, TextEncoding::Utf8);
    ExpectTaobaoRows(u);
}

TEST(CatalogReadTest, AForcedLayoutReadsItsOwnHeaderOnly) {
    EXPECT_EQ(Read(Data("shopify_products.csv"), CatalogFormat::Shopify).format, CatalogFormat::Shopify);
    Catalog c;
    // Forcing the Taobao layout on a file whose header is not Taobao's is refused, and the error
    // names the layout.
    const auto error = ReadCatalog(Data("generic_excel.csv"), CatalogFormat::Taobao, c);
    ASSERT_TRUE(error);
    EXPECT_NE(error->find("淘宝"), std::string::npos) << *error;
}

TEST(CatalogReadTest, BrokenTablesAreRefusedNamingTheLine) {
    struct Case {
        const char* name;
        std::string bytes;
        const char* says;
    };
    const std::vector<Case> cases = {
        {"quote never closed", "file,sku\na.jpg,\"A-1\nb.jpg,B-2\n", "第2行"},
        {"neither UTF-8 nor GB18030", "file,sku\na.jpg,A\nb.jpg,\xFF\xFF\n", "第3行"},
        {"mark but no UTF-8",
         "\xEF\xBB\xBF"
         "file\n\xC3\x28\n",
         "UTF-8"},
        {"no header of any layout", "name,price\nmug,3\n", "第1行"},
        {"empty", "", "第1行"},
    };
    test::ScratchDir dir;
    for (const Case& c : cases) {
        test::WriteText(dir / "t.csv", c.bytes);
        Catalog catalog;
        // Set beforehand so the test can check that a refused table leaves the catalog untouched.
        catalog.path = "unchanged";
        const auto error = ReadCatalog(dir / "t.csv", std::nullopt, catalog);
        ASSERT_TRUE(error) << c.name;
        EXPECT_NE(error->find(c.says), std::string::npos) << c.name << ": " << *error;
        // Every refusal also names the file it read.
        EXPECT_NE(error->find(dir / "t.csv"), std::string::npos) << c.name << ": names the file";
        EXPECT_EQ(catalog.path, "unchanged") << c.name;
    }
    Catalog missing;
    // A file that does not exist is also refused.
    EXPECT_TRUE(ReadCatalog(dir / "none.csv", std::nullopt, missing));
}

}  // namespace
}  // namespace zamo
