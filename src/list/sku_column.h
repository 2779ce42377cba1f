#pragma once
// The list's entries as wide as the list, never wider: a full path too long
// for the list is shown shortened in its middle, so its folder's start and the
// file name both stay in view. With a product table loaded, each entry shows
// its file name and its SKU, right-aligned in a column of its own at the right edge.

#include <QStyledItemDelegate>

namespace zamo {

// The item data role that holds an entry's SKU.
inline constexpr int kSkuRole = Qt::UserRole + 1;

class PathAndSkuDelegate : public QStyledItemDelegate {
public:
    using QStyledItemDelegate::QStyledItemDelegate;

    // The SKU column's width in pixels; 0: no column.
    void SetSkuWidth(int width) { skuWidth_ = width; }
    int skuWidth() const { return skuWidth_; }

    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override;
    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override;

private:
    int skuWidth_ = 0;
};

// The column's width for these SKUs in `metrics`: the widest with a gap, at
// most `limit` so the path keeps room (the delegate keeps it to half the entry too).
int SkuColumnWidth(const QFontMetrics& metrics, const QStringList& skus, int limit);

}  // namespace zamo
