#include "list/sku_column.h"

#include <QApplication>
#include <QFileInfo>
#include <QPainter>

#include <algorithm>

namespace zamo {
namespace {

constexpr int kGap = 8;  // between the path and the SKU column

}  // namespace

int SkuColumnWidth(const QFontMetrics& metrics, const QStringList& skus, int limit) {
    int widest = 0;
    for (const QString& sku : skus) widest = std::max(widest, metrics.horizontalAdvance(sku));
    return widest == 0 ? 0 : std::min(widest + kGap, limit);
}

QSize PathAndSkuDelegate::sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const {
    return {1, QStyledItemDelegate::sizeHint(option, index).height()};
}

void PathAndSkuDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const {
    if (skuWidth_ <= 0) return QStyledItemDelegate::paint(painter, option, index);
    // The row's background and selection as usual, then the two columns' texts.
    QStyleOptionViewItem item = option;
    initStyleOption(&item, index);
    // Beside the SKU the file's name says more than its folder; the tip shows the whole path.
    const QString path = QFileInfo(item.text).fileName();
    item.text.clear();
    const QWidget* widget = option.widget;
    QStyle* style = widget ? widget->style() : QApplication::style();
    style->drawControl(QStyle::CE_ItemViewItem, &item, painter, widget);

    // The style's own margin around an entry's text.
    const int margin = style->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, widget) + 1;
    const QRect text =
        style->subElementRect(QStyle::SE_ItemViewItemText, &item, widget).adjusted(margin, 0, -margin, 0);
    const int column = std::min(skuWidth_, text.width() / 2);
    const QRect pathRect(text.left(), text.top(), text.width() - column, text.height());
    const QRect skuRect(pathRect.right() + 1, text.top(), column, text.height());
    const QFontMetrics& metrics = item.fontMetrics;
    painter->save();
    painter->setFont(item.font);
    painter->setPen(
        item.palette.color(option.state & QStyle::State_Selected ? QPalette::HighlightedText : QPalette::Text));
    painter->drawText(pathRect, Qt::AlignVCenter | Qt::AlignLeft,
                      metrics.elidedText(path, Qt::ElideMiddle, pathRect.width() - kGap));
    painter->drawText(skuRect, Qt::AlignVCenter | Qt::AlignRight,
                      metrics.elidedText(index.data(kSkuRole).toString(), Qt::ElideRight, skuRect.width()));
    painter->restore();
}

}  // namespace zamo
