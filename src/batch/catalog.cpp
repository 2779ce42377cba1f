/*
 * Reads a product table into a Catalog. The whole file is read as bytes, decoded to UTF-8 and
 * parsed into CSV records. The layout is either given by the caller or detected from the header,
 * and ReadCatalog then collects the non-blank records after the header and lists every picture
 * they name. Header and placeholder names are always compared through NameKey, and Column maps the
 * shop layouts' short names, falling back to Taobao's English key record. The Taobao helpers treat
 * the picture field as ';'-separated entries whose name is what comes before the last three
 * colons.
 */
#include "batch/catalog.h"

#include <fstream>
#include <map>
#include <sstream>
#include <utility>

#include "engine/ascii_case.h"

namespace zamo {
namespace {

// A header or placeholder as it is compared: lower-case ASCII, "_" for spaces, trimmed.
std::string NameKey(std::string_view name) {
    // Only spaces and tabs are trimmed, and only inner spaces become '_'. For example, "  Image
    // Src " gives "image_src"; a blank name gives an empty key.
    const auto first = name.find_first_not_of(" \t");
    const auto last = name.find_last_not_of(" \t");
    std::string key =
        first == std::string_view::npos ? std::string() : std::string(name.substr(first, last - first + 1));
    for (char& c : key)
        if (c == ' ') c = '_';
    return ToLowerAscii(key);
}

// The short names of the shop layouts and the column each stands for.
const std::map<std::string, std::string>& ShortNames(CatalogFormat format) {
    // Keys and values are already in NameKey form, so they match a key after lookup. Taobao maps
    // both handle and sku to outer_id, and the generic layout has no short names.
    static const std::map<std::string, std::string> none;
    static const std::map<std::string, std::string> shopify = {
        {"handle", "handle"}, {"sku", "variant_sku"}, {"title", "title"}, {"price", "variant_price"}};
    static const std::map<std::string, std::string> taobao = {
        {"handle", "outer_id"}, {"sku", "outer_id"}, {"title", "title"}, {"price", "price"}};
    return format == CatalogFormat::Shopify ? shopify : format == CatalogFormat::Taobao ? taobao : none;
}

// An out-of-range column, or -1 from ColumnIn, yields a reference to the static empty string, so
// callers need not check the column first.
const std::string& FieldOf(const CsvRecord& record, int column) {
    static const std::string empty;
    return column >= 0 && std::size_t(column) < record.fields.size() ? record.fields[std::size_t(column)].text : empty;
}

// With duplicate headers, the first matching column wins; -1 when none matches.
int ColumnIn(const CsvRecord& record, std::string_view name) {
    const std::string key = NameKey(name);
    for (std::size_t c = 0; c < record.fields.size(); ++c)
        if (NameKey(record.fields[c].text) == key) return int(c);
    return -1;
}

// A record with no fields also counts as blank.
bool IsBlank(const CsvRecord& record) {
    for (const CsvField& f : record.fields)
        if (!f.text.empty()) return false;
    return true;
}

bool LooksShopify(const CsvTable& t) {
    return !t.records.empty() && ColumnIn(t.records[0], "Handle") >= 0 && ColumnIn(t.records[0], "Image Src") >= 0;
}

bool LooksTaobao(const CsvTable& t) {
    // The first field of the first record only needs to start with "version" after NameKey, so
    // "Version 2" matches; the picture column is looked for in the third record.
    return t.records.size() >= 3 && NameKey(FieldOf(t.records[0], 0)).rfind("version", 0) == 0 &&
           ColumnIn(t.records[2], "新图片") >= 0;
}

bool LooksGeneric(const CsvTable& t) { return !t.records.empty() && ColumnIn(t.records[0], "file") >= 0; }

// Taobao is tried first, then Shopify, then generic; this order decides a header that would fit
// more than one layout.
std::optional<CatalogFormat> DetectFormat(const CsvTable& t) {
    if (LooksTaobao(t)) return CatalogFormat::Taobao;
    if (LooksShopify(t)) return CatalogFormat::Shopify;
    if (LooksGeneric(t)) return CatalogFormat::Generic;
    return std::nullopt;
}

std::string HeaderFault(CatalogFormat format) {
    switch (format) {
        case CatalogFormat::Shopify:
            return "第1行: 不是Shopify商品表的表头 (需要 Handle 和 Image Src 列)";
        case CatalogFormat::Taobao:
            return "第3行: 不是淘宝数据包的表头 (第1行版本, 第3行需要 新图片 列)";
        case CatalogFormat::Generic:
            break;
    }
    return "第1行: 表头中没有 file 列";
}

// Checks the header against the given layout only, without detecting another.
bool Fits(const CsvTable& t, CatalogFormat format) {
    switch (format) {
        case CatalogFormat::Shopify:
            return LooksShopify(t);
        case CatalogFormat::Taobao:
            return LooksTaobao(t);
        case CatalogFormat::Generic:
            break;
    }
    return LooksGeneric(t);
}

// The pictures every product line names.
void ListPictures(Catalog& c) {
    // Needs ReadCatalog to have set headerRecord and filled rows first.
    const CsvRecord& header = c.table.records[std::size_t(c.headerRecord)];
    if (c.format == CatalogFormat::Taobao) {
        const int column = ColumnIn(header, "新图片");
        for (int record : c.rows) {
            const std::vector<std::string> names = TaobaoPictureNames(FieldOf(c.table.records[record], column));
            for (std::size_t piece = 0; piece < names.size(); ++piece)
                if (!names[piece].empty()) c.pictures.push_back({record, names[piece], int(piece) + 1, int(piece)});
        }
        return;
    }
    const bool shopify = c.format == CatalogFormat::Shopify;
    const int column = ColumnIn(header, shopify ? "Image Src" : "file");
    // Only Shopify has a position column; the generic layout always uses position 1.
    const int position = shopify ? ColumnIn(header, "Image Position") : -1;
    for (int record : c.rows) {
        const std::string& value = FieldOf(c.table.records[record], column);
        if (value.empty()) continue;
        int pos = 1;
        try {
            // A missing column, an empty field or a non-number becomes 1; stoi parses a leading
            // number, so "3x" gives 3.
            pos = position >= 0 ? std::stoi(FieldOf(c.table.records[record], position)) : 1;
        } catch (const std::exception&) {
            pos = 1;
        }
        c.pictures.push_back({record, shopify ? FileNameOfAddress(value) : value, pos, 0});
    }
}

int HexDigit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

// Where the name of a Taobao entry ends: before the last three colons ("name:1:0:|").
std::size_t TaobaoNameEnd(std::string_view entry) {
    // Walks back over three colons. With fewer than three, the whole entry is the name. For
    // "a:1:0:|", the colons sit at 5, 3 and 1, so the name is "a". The `end == 0` check keeps `end
    // - 1` from wrapping around.
    std::size_t end = entry.size();
    for (int colons = 0; colons < 3; ++colons) {
        const std::size_t at = end == 0 ? std::string_view::npos : entry.rfind(':', end - 1);
        if (at == std::string_view::npos) return entry.size();
        end = at;
    }
    return end;
}

// Always yields at least one entry: an empty field gives one empty entry, and a trailing ';' adds
// an empty last one.
std::vector<std::string_view> SplitEntries(std::string_view field) {
    std::vector<std::string_view> entries;
    std::size_t start = 0;
    for (;;) {
        const std::size_t semicolon = field.find(';', start);
        entries.push_back(field.substr(start, semicolon == std::string_view::npos ? field.npos : semicolon - start));
        if (semicolon == std::string_view::npos) break;
        start = semicolon + 1;
    }
    return entries;
}

}  // namespace

std::optional<CatalogFormat> ParseCatalogFormat(std::string_view text) {
    // ASCII case is ignored, but surrounding spaces are not trimmed.
    const std::string key = ToLowerAscii(std::string(text));
    if (key == "generic") return CatalogFormat::Generic;
    if (key == "shopify") return CatalogFormat::Shopify;
    if (key == "taobao") return CatalogFormat::Taobao;
    return std::nullopt;
}

std::string FileNameOfAddress(std::string_view address) {
    // The query and fragment are cut before looking for the last slash, so a slash inside the
    // query is ignored. For example, "img/a%20b.jpg?v=1" gives "a b.jpg".
    address = address.substr(0, address.find_first_of("?#"));
    const std::size_t slash = address.find_last_of('/');
    if (slash != std::string_view::npos) address.remove_prefix(slash + 1);
    std::string name;
    for (std::size_t i = 0; i < address.size(); ++i) {
        // An escape needs two hex digits after '%'; otherwise the '%' is kept as written. Decoded
        // bytes are appended one at a time, so escaped UTF-8 sequences come back whole.
        if (address[i] == '%' && i + 2 < address.size() && HexDigit(address[i + 1]) >= 0 &&
            HexDigit(address[i + 2]) >= 0) {
            name += char(HexDigit(address[i + 1]) * 16 + HexDigit(address[i + 2]));
            i += 2;
        } else {
            name += address[i];
        }
    }
    return name;
}

std::vector<std::string> TaobaoPictureNames(std::string_view field) {
    std::vector<std::string> names;
    for (std::string_view entry : SplitEntries(field))
        if (!entry.empty()) names.emplace_back(entry.substr(0, TaobaoNameEnd(entry)));
    return names;
}

std::string ReplaceTaobaoPicture(std::string_view field, int piece, const std::string& name) {
    std::string out;
    int index = 0;
    bool first = true;
    for (std::string_view entry : SplitEntries(field)) {
        if (!first) out += ';';
        first = false;
        // Short-circuiting advances `index` only on non-empty entries, keeping it in step with
        // TaobaoPictureNames. Separators and all other entries are copied unchanged. For example,
        // piece 1 named "c" turns "a:1:0:|;b:1:1:|;" into "a:1:0:|;c:1:1:|;". A piece out of range
        // returns the field unchanged.
        if (!entry.empty() && index++ == piece)
            out += name + std::string(entry.substr(TaobaoNameEnd(entry)));
        else
            out += entry;
    }
    return out;
}

int Catalog::Column(std::string_view name) const {
    std::string key = NameKey(name);
    const auto& shortNames = ShortNames(format);
    // For Taobao, "SKU" becomes "outer_id", which is not among the Chinese headers but is found in
    // the English key record below.
    if (const auto it = shortNames.find(key); it != shortNames.end()) key = it->second;
    const int column = ColumnIn(table.records[std::size_t(headerRecord)], key);
    if (column >= 0 || keyRecord < 0) return column;
    return ColumnIn(table.records[std::size_t(keyRecord)], key);
}

bool Catalog::Knows(std::string_view name) const {
    // For the shop layouts, "pos" is always known; a generic table needs a real column with that
    // name.
    return Column(name) >= 0 || (format != CatalogFormat::Generic && NameKey(name) == "pos");
}

std::string Catalog::Value(const CatalogPicture& picture, std::string_view name) const {
    if (format != CatalogFormat::Generic && NameKey(name) == "pos") return std::to_string(picture.position);
    const int column = Column(name);
    const std::string& own = FieldOf(table.records[std::size_t(picture.record)], column);
    // Only Shopify borrows values. A line that only adds a picture takes each empty value from the
    // first product row with the same handle that has it filled; for example, its Title comes from
    // the product's first line.
    if (!own.empty() || format != CatalogFormat::Shopify) return own;
    const int handle = Column("handle");
    const std::string& product = FieldOf(table.records[std::size_t(picture.record)], handle);
    for (int record : rows) {
        const CsvRecord& r = table.records[std::size_t(record)];
        if (FieldOf(r, handle) == product && !FieldOf(r, column).empty()) return FieldOf(r, column);
    }
    return own;
}

std::optional<std::string> ReadCatalog(const std::string& path, std::optional<CatalogFormat> format, Catalog& catalog) {
    const auto fault = [&](const std::string& message) { return "商品表 " + path + ": " + message; };
    // Binary mode keeps the bytes untouched for DecodeText to judge the encoding.
    std::ifstream in(path, std::ios::binary);
    if (!in) return fault("无法打开文件");
    std::ostringstream bytes;
    bytes << in.rdbuf();
    if (in.bad()) return fault("无法读取文件");
    // Everything is built in `read` and moved into `catalog` only at the end, so any failure
    // leaves `catalog` as it was.
    Catalog read;
    read.path = path;
    if (auto error = DecodeText(bytes.str(), read.encoding)) return fault(*error);
    if (auto error = ParseCsv(read.encoding.utf8, read.table)) return fault(*error);
    // Cleared once parsed, because the table now holds the text.
    read.encoding.utf8.clear();
    if (!format) format = DetectFormat(read.table);
    if (!format)
        return fault(
            "第1行: 认不出商品表的表头 (需要 file 列, Shopify 的 Handle 和 Image Src 列, "
            "或淘宝数据包的 新图片 列)");
    if (!Fits(read.table, *format)) return fault(HeaderFault(*format));
    read.format = *format;
    // For Taobao, the Chinese header is the third record and the English keys are the second; the
    // other layouts have their header first and no key record.
    read.headerRecord = *format == CatalogFormat::Taobao ? 2 : 0;
    read.keyRecord = *format == CatalogFormat::Taobao ? 1 : -1;
    for (int r = read.headerRecord + 1; r < int(read.table.records.size()); ++r)
        if (!IsBlank(read.table.records[std::size_t(r)])) read.rows.push_back(r);
    ListPictures(read);
    catalog = std::move(read);
    return std::nullopt;
}

}  // namespace zamo
