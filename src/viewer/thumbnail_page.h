#pragma once
// The viewer's thumbnail page: the cells of one page of the list, the bar that
// pages back and on, starts the slideshow or closes, and the cells' menu that
// takes a picture off the list. It lies over the whole viewer while it shows;
// what it does not take (presses beside the cells, the pointer's moves, the
// wheel) goes on to the viewer underneath.

#include <QWidget>

#include <array>

#include "viewer/viewer_rules.h"

class QFrame;
class QLabel;
class QMenu;
class QPushButton;

namespace zamo {

class ViewerList;

class ThumbnailPage : public QWidget {
    Q_OBJECT
public:
    ThumbnailPage(ViewerList& list, QWidget* viewer);

    // Covers a screen of `screen` pixels and shows page `page`.
    void Enter(QSize screen, int page);
    // Lays out page `page` (limited to the pages the list has) and decodes its cells.
    void ShowPage(int page);
    // Hides, and forgets the decodes on their way.
    void Leave();

    ThumbPage page() const { return page_; }
    int cellEntry(int cell) const { return cellEntry_[std::size_t(cell)]; }

Q_SIGNALS:
    void entryOpened(int entry);  // a click on a cell
    void slideshowRequested();
    void closeRequested();
    void thumbnailShown(int cell);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void BuildBar();
    void BuildCells();

    ViewerList& list_;
    ThumbPage page_;
    quint64 generation_ = 0;  // a page laid out since a decode started owns its cell
    QFrame* bar_;
    QPushButton *back_, *on_;
    std::array<QLabel*, kThumbsPerPage> cells_{};
    std::array<int, kThumbsPerPage> cellEntry_{};
    QMenu* cellMenu_;
    int cellMenuIndex_ = -1;
};

}  // namespace zamo
