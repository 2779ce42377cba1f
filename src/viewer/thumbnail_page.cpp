/*
 * Shows one page of thumbnail cells over the viewer, each decoded through InBackground. Enter
 * places the cells and button bar for the screen, then calls ShowPage. ShowPage maps cells to list
 * entries in cellEntry_ and starts one decode per cell. A generation counter, bumped by ShowPage
 * and Leave, discards results from earlier pages. Presses on the cells come through eventFilter:
 * the right button opens the remove menu, and any other button emits entryOpened.
 */
#include "viewer/thumbnail_page.h"

#include <QAction>
#include <QApplication>
#include <QEvent>
#include <QFrame>
#include <QLabel>
#include <QMenu>
#include <QMouseEvent>
#include <QPixmap>
#include <QPushButton>

#include "platform/in_background.h"
#include "platform/twips.h"
#include "viewer/decoded_picture.h"
#include "viewer/viewer_window.h"

namespace zamo {

ThumbnailPage::ThumbnailPage(ViewerList& list, QWidget* viewer) : QWidget(viewer), list_(list) {
    setObjectName(QStringLiteral("thumbnailPage"));
    // The viewer keeps the pointer's moves while the page covers it.
    setMouseTracking(true);
    // -1 marks a cell that shows no entry; the menu, the clicks and the decode results all check
    // for it.
    cellEntry_.fill(-1);
    BuildCells();
    BuildBar();
    cellMenu_ = new QMenu(this);
    cellMenu_->setObjectName(QStringLiteral("mImgF"));
    QAction* mRemove = cellMenu_->addAction(QStringLiteral("删除图片"));
    mRemove->setObjectName(QStringLiteral("mRemove"));
    connect(mRemove, &QAction::triggered, this, [this] {
        // A menu left open on a cell that has since been emptied removes nothing.
        if (cellMenuIndex_ < 0 || cellEntry(cellMenuIndex_) < 0) return;
        list_.Remove(cellEntry(cellMenuIndex_));
        // The page is laid out again, so every cell still shows the entry it opens.
        ShowPage(page_.page);
    });
    hide();
}

void ThumbnailPage::BuildBar() {
    bar_ = new QFrame(this);
    bar_->setObjectName(QStringLiteral("picBox"));
    bar_->setFrameShape(QFrame::StyledPanel);
    bar_->setAutoFillBackground(true);
    bar_->setPalette(QApplication::palette());
    // Four buttons, each w wide with a gap before it: button 2 sits at gap + 2·(w + gap).
    const int w = Px(1200), h = Px(450), gap = Px(60);
    auto make = [&](const char* name, const QString& text, int i) {
        auto* b = new QPushButton(text, bar_);
        b->setObjectName(QString::fromLatin1(name));
        b->setGeometry(gap + i * (w + gap), Px(45), w, h);
        b->setFocusPolicy(Qt::NoFocus);
        return b;
    };
    back_ = make("Command1", QStringLiteral("<"), 0);
    on_ = make("Command2", QStringLiteral(">"), 1);
    QPushButton* slideshow = make("Command3", QStringLiteral("幻灯"), 2);
    QPushButton* close = make("Command4", QStringLiteral("返回"), 3);
    // The width leaves one more gap after the last button.
    bar_->resize(gap + 4 * (w + gap), h + Px(90));
    // Both stay disabled until ShowPage sets them from the page.
    back_->setEnabled(false);
    on_->setEnabled(false);
    connect(back_, &QPushButton::clicked, this, [this] { ShowPage(page_.page - 1); });
    connect(on_, &QPushButton::clicked, this, [this] { ShowPage(page_.page + 1); });
    connect(slideshow, &QPushButton::clicked, this, &ThumbnailPage::slideshowRequested);
    connect(close, &QPushButton::clicked, this, &ThumbnailPage::closeRequested);
}

void ThumbnailPage::BuildCells() {
    for (int i = 0; i < kThumbsPerPage; ++i) {
        auto* cell = new QLabel(this);
        cell->setObjectName(QStringLiteral("imgL_%1").arg(i));
        cell->setFrameShape(QFrame::Box);
        cell->setAlignment(Qt::AlignCenter);
        cell->setStyleSheet(QStringLiteral("QLabel { border: 1px solid #808080; background: #202020; }"));
        // Without the filter, presses on the cells would never reach eventFilter.
        cell->installEventFilter(this);
        cell->hide();
        cells_[std::size_t(i)] = cell;
    }
}

void ThumbnailPage::Enter(QSize screen, int page) {
    setGeometry(QRect(QPoint(0, 0), screen));
    // Cell rectangles depend on the screen width, and ShowPage takes its decode box from them, so
    // they are placed first.
    for (int i = 0; i < kThumbsPerPage; ++i) cells_[std::size_t(i)]->setGeometry(ThumbCellRect(i, screen.width()));
    // Centred across the screen, with its middle Px(550) above the bottom edge.
    bar_->move((screen.width() - bar_->width()) / 2, screen.height() - Px(550) - bar_->height() / 2);
    show();
    raise();
    ShowPage(page);
}

void ThumbnailPage::ShowPage(int page) {
    page_ = ThumbPageOf(page, list_.count());
    // Each call starts a new generation; decodes from earlier calls see a different value and drop
    // their result.
    const quint64 generation = ++generation_;
    back_->setEnabled(page_.canGoBack);
    on_->setEnabled(page_.canGoOn);
    // Two pixels less than cell 0 leave room for the one-pixel border on each side.
    const QSize box = cells_[0]->size() - QSize(2, 2);
    for (int cell = 0; cell < kThumbsPerPage; ++cell) {
        QLabel* label = cells_[std::size_t(cell)];
        // Cleared first so that a cell whose decode fails does not keep the previous page's
        // picture.
        label->clear();
        const int entry = page_.first + cell;
        // Cells beyond the page's last entry are hidden and marked empty.
        if (entry > page_.last) {
            cellEntry_[std::size_t(cell)] = -1;
            label->hide();
            continue;
        }
        cellEntry_[std::size_t(cell)] = entry;
        label->show();
        const QString path = list_.at(entry);
        // Path and box are captured by value for the decode. The second function receives its
        // result together with this call's generation, cell and entry.
        InBackground(
            this, [path, box] { return DecodePicture(path, box); },
            [this, generation, cell, entry, label](const std::optional<ViewerPicture>& decoded) {
                // A result is dropped once another ShowPage or Leave has run, or when the cell now
                // shows another entry.
                if (generation != generation_ || cellEntry(cell) != entry) return;
                if (decoded) label->setPixmap(QPixmap::fromImage(decoded->image));
                // Emitted even when the decode gave nothing and the cell stays empty.
                Q_EMIT thumbnailShown(cell);
            });
    }
}

void ThumbnailPage::Leave() {
    // Bumping the generation makes decodes still under way drop their results.
    ++generation_;
    for (int i = 0; i < kThumbsPerPage; ++i) {
        cells_[std::size_t(i)]->hide();
        cells_[std::size_t(i)]->clear();
        cellEntry_[std::size_t(i)] = -1;
    }
    hide();
}

bool ThumbnailPage::eventFilter(QObject* watched, QEvent* event) {
    // Only presses are handled; other events go on as usual.
    if (event->type() != QEvent::MouseButtonPress) return QWidget::eventFilter(watched, event);
    for (int cell = 0; cell < kThumbsPerPage; ++cell) {
        if (watched != cells_[std::size_t(cell)]) continue;
        auto* mouse = static_cast<QMouseEvent*>(event);
        if (mouse->button() == Qt::RightButton) {
            cellMenuIndex_ = cell;
            cellMenu_->popup(mouse->globalPosition().toPoint());
        } else if (const int entry = cellEntry(cell); entry >= 0 && entry < list_.count()) {
            Q_EMIT entryOpened(entry);
        }
        // The press is consumed, so the cell does nothing further with it.
        return true;
    }
    return QWidget::eventFilter(watched, event);
}

}  // namespace zamo
