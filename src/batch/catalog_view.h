#pragma once
// A product table held against the window's picture list: the counts the tip
// line shows, each picture's SKU for the list's column, and the text the
// preview writes on the selected picture.

#include <map>
#include <optional>
#include <string>
#include <vector>

#include "batch/catalog_match.h"

namespace zamo {

struct CatalogCounts {
    int matched = 0;  // pictures with their line
    int picturesWithoutLine = 0;
    int linesWithoutPicture = 0;
    int unclear = 0;  // lines with several pictures and pictures with several lines
};

class CatalogView {
public:
    explicit CatalogView(Catalog catalog);

    // Matches the table against the list again.
    void SetList(const std::vector<std::string>& list);

    const Catalog& catalog() const { return catalog_; }
    const CatalogCounts& counts() const { return counts_; }
    // The SKU of the picture's line; empty when it has none.
    std::string Sku(const std::string& path) const;
    // `text` filled from the picture's line; nullopt when the picture has no
    // line or the text no placeholders, so the job's text stands.
    std::optional<std::string> Text(const std::string& path, const std::string& text) const;

private:
    const CatalogPicture* PictureOf(const std::string& path) const;

    Catalog catalog_;
    std::map<std::string, int> entryOf_;  // a listed picture's path → its entry in the table
    CatalogCounts counts_;
};

// The tip line's report of the counts, naming the table's layout.
std::string CatalogCountsText(CatalogFormat format, const CatalogCounts& counts);

}  // namespace zamo
