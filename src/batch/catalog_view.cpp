/*
 * Holds a product table for the window and answers lookups by picture path. SetList has to run
 * before the lookups see any pictures. It rematches the table against the list and keeps each
 * matched path's entry, along with counts of each kind of problem. Sku and Text look a path up
 * through PictureOf. CatalogCountsText turns the counts into the tip line.
 */
#include "batch/catalog_view.h"

#include <utility>

#include "batch/catalog_template.h"

namespace zamo {

CatalogView::CatalogView(Catalog catalog) : catalog_(std::move(catalog)) {}

void CatalogView::SetList(const std::vector<std::string>& list) {
    const CatalogMatch match = MatchCatalog(catalog_, list);
    // Both the map and the counts are reset, so only the latest list's results remain.
    entryOf_.clear();
    counts_ = {};
    for (std::size_t position = 0; position < list.size(); ++position)
        if (match.pictureOf[position] >= 0) entryOf_.emplace(list[position], match.pictureOf[position]);
    counts_.matched = int(entryOf_.size());
    // Every problem adds one to its kind's count, and both kinds of ambiguity go into `unclear`.
    for (const CatalogProblem& p : match.problems) {
        switch (p.kind) {
            case CatalogProblemKind::PictureWithoutLine:
                ++counts_.picturesWithoutLine;
                break;
            case CatalogProblemKind::LineWithoutPicture:
                ++counts_.linesWithoutPicture;
                break;
            case CatalogProblemKind::LineWithSeveralPictures:
            case CatalogProblemKind::PictureWithSeveralLines:
                ++counts_.unclear;
                break;
        }
    }
}

const CatalogPicture* CatalogView::PictureOf(const std::string& path) const {
    const auto it = entryOf_.find(path);
    return it == entryOf_.end() ? nullptr : &catalog_.pictures[std::size_t(it->second)];
}

std::string CatalogView::Sku(const std::string& path) const {
    const CatalogPicture* picture = PictureOf(path);
    // Empty when the path has no line or the table has no sku column.
    return picture && catalog_.Knows("sku") ? catalog_.Value(*picture, "sku") : std::string();
}

std::optional<std::string> CatalogView::Text(const std::string& path, const std::string& text) const {
    const CatalogPicture* picture = PictureOf(path);
    // A template the table cannot fill also gives nullopt, so the job's own text stands.
    if (!picture || !HasPlaceholders(text) || TemplateError(catalog_, text)) return std::nullopt;
    return ExpandTemplate(catalog_, *picture, text);
}

std::string CatalogCountsText(CatalogFormat format, const CatalogCounts& counts) {
    // The layout label follows the format, and any format other than the two named gets the
    // generic label.
    const char* layout = format == CatalogFormat::Shopify  ? "Shopify"
                         : format == CatalogFormat::Taobao ? "淘宝数据包"
                                                           : "通用";
    std::string text = std::string("【提示】已载入商品表(") + layout + "):" + std::to_string(counts.matched) +
                       "张图片有对应的行," + std::to_string(counts.picturesWithoutLine) + "张图片没有对应的行," +
                       std::to_string(counts.linesWithoutPicture) + "行没有对应的图片";
    // The ambiguity part is added only when there is at least one.
    if (counts.unclear > 0) text += "," + std::to_string(counts.unclear) + "处对应不明确";
    return text + "。";
}

}  // namespace zamo
