/*
 * Turns upload results into a rewritten copy of the product table. CatalogAddresses moves each
 * list position's address onto the table picture that MatchCatalog pairs with that position.
 * CatalogWithAddresses copies the parsed table, finds or adds the address column for the table's
 * format, writes the addresses into it and encodes the text with the table's own encoding and
 * byte-order mark. WriteCatalogBack refuses the table's own path before it builds and writes those
 * bytes. The Catalog passed in is only read; every change goes into a copy of its table.
 */
#include "batch/catalog_write_back.h"

#include <filesystem>
#include <system_error>

#include "batch/catalog_match.h"
#include "batch/report_file.h"

namespace zamo {
namespace {

// The column that generic tables are searched for, and that is added to them when they lack it.
constexpr const char* kGenericAddressColumn = "url";

// The field at `column` of the record, which grows to have it.
CsvField& FieldAt(CsvRecord& record, int column) {
    // Resizing to column + 1 pads a short record with default fields, so any column can be
    // written: a record of 3 fields asked for column 5 grows to 6.
    if (int(record.fields.size()) <= column) record.fields.resize(std::size_t(column) + 1);
    return record.fields[std::size_t(column)];
}

}  // namespace

std::vector<std::string> CatalogAddresses(const Catalog& catalog, const std::vector<std::string>& list,
                                          const std::vector<std::string>& addressByPosition) {
    // One slot per table picture, left empty until some list position supplies its address.
    std::vector<std::string> addresses(catalog.pictures.size());
    const CatalogMatch match = MatchCatalog(catalog, list);
    // Stops at the shorter of the list and the address vector, so positions past the end of
    // addressByPosition get no address.
    for (std::size_t position = 0; position < list.size() && position < addressByPosition.size(); ++position) {
        // A negative entry means the position matched no table picture; when two positions match
        // the same picture, the later non-empty address wins.
        const int entry = match.pictureOf[position];
        if (entry >= 0 && !addressByPosition[position].empty())
            addresses[std::size_t(entry)] = addressByPosition[position];
    }
    return addresses;
}

std::optional<std::string> CatalogWithAddresses(const Catalog& catalog, const std::vector<std::string>& addresses,
                                                std::string& bytes) {
    // Works on a copy so the catalog keeps the table exactly as read.
    CsvTable table = catalog.table;
    int column = -1;
    switch (catalog.format) {
        case CatalogFormat::Shopify:
            column = catalog.Column("Image Src");
            break;
        case CatalogFormat::Taobao:
            column = catalog.Column("新图片");
            break;
        case CatalogFormat::Generic:
            column = catalog.Column(kGenericAddressColumn);
            // A generic table without a url column gets one after the header's last field.
            if (column < 0) {
                CsvRecord& header = table.records[std::size_t(catalog.headerRecord)];
                column = int(header.fields.size());
                FieldAt(header, column).text = kGenericAddressColumn;
                // Every data row is padded out to the new column, so the column lines up even in
                // rows whose picture gets no address.
                for (int record : catalog.rows) FieldAt(table.records[std::size_t(record)], column);
            }
            break;
    }
    for (std::size_t i = 0; i < catalog.pictures.size() && i < addresses.size(); ++i) {
        if (addresses[i].empty()) continue;
        const CatalogPicture& picture = catalog.pictures[i];
        CsvField& field = FieldAt(table.records[std::size_t(picture.record)], column);
        // For Taobao only the picture's own piece of the field text is replaced, and the rest of
        // the field stays; other formats overwrite the whole field.
        field.text = catalog.format == CatalogFormat::Taobao
                         ? ReplaceTaobaoPicture(field.text, picture.piece, addresses[i])
                         : addresses[i];
    }
    // Encoding returns a message when an address cannot be written in the table's encoding.
    return EncodeText(CsvText(table), catalog.encoding.encoding, catalog.encoding.byteOrderMark, bytes);
}

std::optional<std::string> CatalogOutPathError(const Catalog& catalog, const std::string& path) {
    std::error_code ec;
    // equivalent compares the files the two paths name, not their spelling; if either path does
    // not exist the error code is set and the result is false, so a new output file passes.
    if (std::filesystem::equivalent(catalog.path, path, ec)) return "商品表 " + path + " 不会被改写, 请另选一个文件";
    return std::nullopt;
}

std::optional<std::string> WriteCatalogBack(const Catalog& catalog, const std::vector<std::string>& addresses,
                                            const std::string& path) {
    if (auto error = CatalogOutPathError(catalog, path)) return error;
    std::string bytes;
    // The encoding message is prefixed with the output path.
    if (auto error = CatalogWithAddresses(catalog, addresses, bytes)) return "商品表 " + path + ": " + *error;
    const std::filesystem::path target(path);
    // A bare file name has an empty parent path, which becomes the current folder.
    const std::string folder = target.parent_path().empty() ? "." : target.parent_path().string();
    return WriteReportFile(folder, target.filename().string(), bytes);
}

}  // namespace zamo
