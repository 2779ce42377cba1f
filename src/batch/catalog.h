#pragma once
// A shop's product table that says which product each picture belongs to.
// Three layouts are read as shops export them, told apart by their header:
//   generic  the first line names the columns, one of them "file";
//   Shopify  the product export: Handle, Title, Variant SKU, Variant Price,
//            Image Src, Image Position, Image Alt Text, one picture a line;
//   Taobao   the seller tool's 数据包: a version line, a line of English keys,
//            a line of Chinese headers, and a picture column (新图片) that
//            lists a product's pictures as "name:1:pos:|;" entries.

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "batch/catalog_csv.h"
#include "batch/catalog_encoding.h"

namespace zamo {

enum class CatalogFormat { Generic, Shopify, Taobao };

// "generic", "shopify" or "taobao"; nullopt for anything else.
std::optional<CatalogFormat> ParseCatalogFormat(std::string_view text);

// A picture a line of the table names.
struct CatalogPicture {
    int record = 0;         // its line's record in the table
    std::string reference;  // the file name or path the line gives, as written
    int position = 1;       // its place among the product's pictures, from 1
    int piece = 0;          // Taobao: its entry in the picture field, from 0
};

struct Catalog {
    std::string path;
    CatalogFormat format = CatalogFormat::Generic;
    DecodedText encoding;  // its utf8 left empty: the table holds the text
    CsvTable table;
    int headerRecord = 0;   // the record naming the columns
    int keyRecord = -1;     // Taobao: the record of English keys
    std::vector<int> rows;  // the product records, in order
    std::vector<CatalogPicture> pictures;

    // The column a placeholder or a key names: without regard to ASCII case,
    // "_" standing for a space; for the shop layouts, the short names handle,
    // sku, title and price too. -1 when there is none.
    int Column(std::string_view name) const;
    // Whether a template may name `name`: a column or, for the shop layouts, "pos".
    bool Knows(std::string_view name) const;
    // The value `name` takes for a picture; Shopify's lines that only add a
    // picture take the product's values from its first line that has them.
    std::string Value(const CatalogPicture& picture, std::string_view name) const;
    // The line of the table a picture's record starts on.
    int LineOf(const CatalogPicture& picture) const { return table.records[std::size_t(picture.record)].line; }
};

// Reads the table at `path`, in the layout its header shows or in `format`.
// Returns the message, naming the file and the line, when the file cannot be
// read, is in neither encoding, has a quoted field never closed or no header
// of the layout; `catalog` is then left as it was.
std::optional<std::string> ReadCatalog(const std::string& path, std::optional<CatalogFormat> format, Catalog& catalog);

// The file name an address ends in: the path's last part, its query and
// fragment left off and %-escapes decoded.
std::string FileNameOfAddress(std::string_view address);

// Taobao's picture field split into its entries' names, in order.
std::vector<std::string> TaobaoPictureNames(std::string_view field);
// The field with entry `piece`'s name replaced.
std::string ReplaceTaobaoPicture(std::string_view field, int piece, const std::string& name);

}  // namespace zamo
