/*
 * Keeps the picture list (list_) and its QListWidget view in step, together with the list buttons,
 * menu actions, a hidden note editor and three neighbour thumbnails. Each command changes list_
 * first; Sync then rebuilds the view from it with the view's signals blocked, re-applies the
 * failing marks and emits listChanged. A change of current row runs ShowSelected, which emits the
 * tip and pictureSelected, loads the note and refreshes the thumbnails. One event filter serves
 * drags and drops on four targets, the note's focus, clicks on the side thumbnails and the list's
 * keys.
 */
#include "list/list_panel.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QDateTime>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QFileInfo>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QMimeData>
#include <QPainter>
#include <QPixmap>
#include <QPushButton>
#include <QUrl>

#include "engine/fitted_picture.h"
#include "list/drop_files.h"
#include "list/picture_info.h"
#include "list/sku_column.h"
#include "platform/in_background.h"
#include "platform/pixels_image.h"
#include "platform/twips.h"

namespace zamo {
namespace {

const QString kCannotShow = QStringLiteral("【错误提示】当前的图片不能被正确显示或是不可识别的图片格式。");

// Every target but the window selects each dropped picture as it is added; only the list and the
// preview image ask to hide the web panel afterwards.
bool SelectsEachFile(DropTarget t) { return t != DropTarget::Window; }
bool HidesWebAfterFiles(DropTarget t) { return t == DropTarget::List || t == DropTarget::PreviewImage; }

}  // namespace

ListPanel::ListPanel(QString userFolder, const ListPanelFrames& frames, QObject* parent)
    : QObject(parent), userFolder_(std::move(userFolder)), previewBox_(frames.preview),
      previewImage_(frames.previewImage) {
    // BuildControls runs first because the connections below use the buttons, note_, view_ and
    // thumbnails it creates.
    BuildControls(frames);
    mDelFile_ = MakeAction("mDelFile");
    mClear_ = MakeAction("mClear");
    mUndoDel_ = MakeAction("mUndoDel");
    mUndoDelFile_ = MakeAction("mUndoDelFile");
    connect(MakeAction("mAddFile"), &QAction::triggered, this, &ListPanel::addPicturesRequested);
    connect(cmdAdd_, &QPushButton::clicked, this, &ListPanel::addPicturesRequested);
    connect(MakeAction("mAddDir"), &QAction::triggered, this, &ListPanel::addFolderRequested);
    connect(cmdAdds_, &QPushButton::clicked, this, &ListPanel::addFolderRequested);
    // Delete, undo and clear each have two actions; mDelFile_, mClear_, mUndoDel_ and
    // mUndoDelFile_ are kept because their enabled state follows the list.
    for (QAction* a : {mDelFile_, MakeAction("mDel")}) connect(a, &QAction::triggered, this, &ListPanel::DeleteSelected);
    connect(cmdDel_, &QPushButton::clicked, this, &ListPanel::DeleteSelected);
    for (QAction* a : {mUndoDel_, mUndoDelFile_}) connect(a, &QAction::triggered, this, &ListPanel::Undo);
    for (QAction* a : {mClear_, MakeAction("mClr")}) connect(a, &QAction::triggered, this, &ListPanel::ClearAll);
    connect(cmdClr_, &QPushButton::clicked, this, &ListPanel::ClearAll);

    // Copies the current entry's path, which is empty when no row is current, and reports it as a
    // tip.
    connect(MakeAction("mCopyFileName"), &QAction::triggered, this, [this] {
        const QString path = selectedPicture();
        QApplication::clipboard()->setText(path);
        Q_EMIT tipRequested(QStringLiteral("【提示】文件路径已复制:") + path);
    });
    // Shows the hidden note editor above the preview and focuses it; Enter stores the note, and
    // losing focus hides it without storing.
    auto editNote = [this] {
        note_->setVisible(true);
        note_->raise();
        note_->setFocus();
    };
    connect(MakeAction("mAddURLTxt"), &QAction::triggered, this, editNote);
    connect(MakeAction("mAddURLTxt2"), &QAction::triggered, this, editNote);
    connect(note_, &QLineEdit::returnPressed, this, &ListPanel::StoreNote);
    note_->installEventFilter(this);

    // Row changes made by commands also reach ShowSelected here, except those inside Sync, whose
    // signals are blocked.
    connect(view_, &QListWidget::currentRowChanged, this, [this](int) { ShowSelected(); });
    view_->setContextMenuPolicy(Qt::CustomContextMenu);
    // The menu opens only over a current picture, and only once contextMenu_ has been set.
    connect(view_, &QWidget::customContextMenuRequested, this, [this](QPoint at) {
        if (!selectedPicture().isEmpty() && contextMenu_) contextMenu_->popup(view_->viewport()->mapToGlobal(at));
    });
    view_->installEventFilter(this);
    // The window, the list, its viewport and both preview widgets accept drops and route them
    // through eventFilter, which tells the targets apart by the watched object.
    for (QWidget* target : {frames.window, static_cast<QWidget*>(view_), previewBox_, previewImage_}) {
        target->setAcceptDrops(true);
        target->installEventFilter(this);
    }
    view_->viewport()->setAcceptDrops(true);
    view_->viewport()->installEventFilter(this);
    // Presses on the side thumbnails step the selection back or forward.
    for (QLabel* thumb : {imgPre_, imgFor_}) thumb->installEventFilter(this);
}

void ListPanel::BuildControls(const ListPanelFrames& f) {
    QWidget* p = f.buttons;
    cmdAdd_ = MakeControl<QPushButton>(p, QStringLiteral("cmdAdd"), {120, 150, 1000, 560}, QStringLiteral("添加图片"));
    cmdDel_ = MakeControl<QPushButton>(p, QStringLiteral("cmdDel"), {1200, 150, 1000, 560}, QStringLiteral("删除图片"));
    cmdAdds_ = MakeControl<QPushButton>(p, QStringLiteral("cmdAdds"), {120, 810, 1000, 560}, QStringLiteral("添加文件夹"));
    cmdClr_ = MakeControl<QPushButton>(p, QStringLiteral("cmdClr"), {1200, 810, 1000, 560}, QStringLiteral("全部清空"));
    // Delete and clear start disabled because the list starts empty; EnableListCommands turns them
    // on.
    cmdDel_->setEnabled(false);
    cmdClr_->setEnabled(false);
    view_ = MakeControl<QListWidget>(f.list, QStringLiteral("lstFile"), {60, 200, 2205, 5100});
    // Extended selection lets DeleteSelected remove several rows at once.
    view_->setSelectionMode(QAbstractItemView::ExtendedSelection);
    // The entry's text stays the full path; the delegate shortens what it shows.
    delegate_ = new PathAndSkuDelegate(view_);
    view_->setItemDelegate(delegate_);
    view_->setTextElideMode(Qt::ElideMiddle);
    view_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    lFile_ = MakeControl<QLabel>(f.status, QStringLiteral("lFile"), {90, 1170, 6000, 300}, QStringLiteral("图片数量:0个"));
    note_ = MakeControl<QLineEdit>(f.preview, QStringLiteral("txtPicTxt"), {200, 4500, 7650, 330});
    note_->setVisible(false);
    // Below the right tool bar's buttons: the selected picture in the middle,
    // larger, its neighbours smaller on either side, so the one in the middle
    // is plainly the picture the list has selected.
    imgPre_ = MakeControl<QLabel>(f.rightBar, QStringLiteral("imgPre"), {90, 5225, 330, 330});
    imgCur_ = MakeControl<QLabel>(f.rightBar, QStringLiteral("imgCur"), {450, 5090, 600, 600});
    imgFor_ = MakeControl<QLabel>(f.rightBar, QStringLiteral("imgFor"), {1080, 5225, 330, 330});
    for (QLabel* thumb : {imgPre_, imgCur_, imgFor_}) thumb->setAlignment(Qt::AlignCenter);
}

// Actions are created without text; the object name is their handle, and each is also recorded in
// actions_ in creation order.
QAction* ListPanel::MakeAction(const char* name) {
    auto* action = new QAction(this);
    action->setObjectName(QString::fromLatin1(name));
    actions_.append(action);
    return action;
}

QString ListPanel::selectedPicture() const {
    const int row = view_->currentRow();
    // Empty when no row is current or the view has a row the list lacks.
    return row >= 0 && row < list_.count() ? list_.at(row) : QString();
}

bool ListPanel::SelectRelative(int step) {
    // Refuses to pass either end: from row 0 a step of -1 returns false and leaves the selection
    // as it is.
    const int target = view_->currentRow() + step;
    if (target < 0 || target >= list_.count()) return false;
    view_->setCurrentRow(target);
    return true;
}

// Rebuilds the view from the list and selects `select` (-1: none).
void ListPanel::Sync(int select) {
    // Blocking keeps clear() and setCurrentRow from emitting currentRowChanged, so a rebuild never
    // runs ShowSelected; callers that want the picture shown set the row again afterwards.
    const QSignalBlocker block(view_);
    view_->clear();
    view_->addItems(list_.entries());
    for (int row = 0; row < view_->count(); ++row) view_->item(row)->setToolTip(list_.at(row));
    // Clearing the view dropped the icons, so the marks are re-applied from failing_.
    MarkFailing(failing_);
    view_->setCurrentRow(select);
    Q_EMIT listChanged();
}

QString ListPanel::skuAt(int row) const {
    const QListWidgetItem* item = view_->item(row);
    // Empty for a missing row or one SetSkus gave no SKU.
    return item ? item->data(kSkuRole).toString() : QString();
}

void ListPanel::SetSkus(const QStringList& skus) {
    for (int row = 0; row < view_->count(); ++row) {
        // Rows beyond the given SKUs get an empty one, and their tooltip is the path alone.
        const QString sku = row < skus.size() ? skus.at(row) : QString();
        view_->item(row)->setData(kSkuRole, sku);
        view_->item(row)->setToolTip(sku.isEmpty() ? list_.at(row) : list_.at(row) + QStringLiteral("\nSKU: ") + sku);
    }
    // The column width comes from the SKUs and half the viewport's width; the repaint shows the
    // new width.
    delegate_->SetSkuWidth(SkuColumnWidth(view_->fontMetrics(), skus, view_->viewport()->width() / 2));
    view_->viewport()->update();
}

namespace {

// A small red cross: the mark of an entry that failed a pre-flight check.
QIcon FailingMark() {
    QPixmap mark(12, 12);
    mark.fill(Qt::transparent);
    QPainter painter(&mark);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(QPen(QColor(0xc0, 0x10, 0x10), 2.2));
    painter.drawLine(QPointF(2.5, 2.5), QPointF(9.5, 9.5));
    painter.drawLine(QPointF(9.5, 2.5), QPointF(2.5, 9.5));
    return QIcon(mark);
}

}  // namespace

void ListPanel::MarkFailing(const QSet<QString>& pictures) {
    failing_ = pictures;
    // The mark is drawn once and shared by every marked row; rows not in the set lose their icon.
    static const QIcon mark = FailingMark();
    for (int row = 0; row < view_->count(); ++row)
        view_->item(row)->setIcon(failing_.contains(list_.at(row)) ? mark : QIcon());
}

bool ListPanel::IsMarkedFailing(int row) const {
    // Reads the mark back from the row's icon, so it reflects the last MarkFailing or Sync.
    return row >= 0 && row < view_->count() && !view_->item(row)->icon().isNull();
}

// Selects the first row whose path matches; ShowSelected is called directly because setting the
// row that is already current emits no change.
bool ListPanel::SelectPicture(const QString& path) {
    for (int row = 0; row < list_.count(); ++row) {
        if (list_.at(row) != path) continue;
        view_->setCurrentRow(row);
        ShowSelected();
        return true;
    }
    return false;
}

void ListPanel::ShowPictureCount() {
    lFile_->setText(QStringLiteral("图片数量:%1个").arg(list_.count()));
}

void ListPanel::EnableListCommands(bool enabled) {
    cmdDel_->setEnabled(enabled);
    cmdClr_->setEnabled(enabled);
    mDelFile_->setEnabled(enabled);
    mClear_->setEnabled(enabled);
}

void ListPanel::SetUndoEnabled(bool enabled) {
    mUndoDel_->setEnabled(enabled);
    mUndoDelFile_->setEnabled(enabled);
}

// Selects the last entry and shows it, as every adding command ends.
void ListPanel::AfterAdding() {
    ShowPictureCount();
    // With an empty list the commands and web panel are left as they were.
    if (!list_.isEmpty()) {
        EnableListCommands(true);
        Q_EMIT webPanelRequested(false);
    }
    // Sync(-1) leaves no row current, so the next line always changes the row and shows the last
    // entry; on an empty list it sets -1.
    Sync(-1);
    view_->setCurrentRow(list_.count() - 1);
    view_->setFocus();
}

// Uses Append rather than AddPictureOnce, so paths are not checked against those already listed;
// nothing is refreshed when the list stays empty.
void ListPanel::AppendAll(const QStringList& paths) {
    for (const QString& path : paths) list_.Append(ListPath(path));
    if (!list_.isEmpty()) AfterAdding();
}

// Keeps the current row through Sync, then moves one past it: with row 3 current the selection
// lands on row 4, with none current on row 0.
void ListPanel::AppendSnapshot(const QString& path) {
    const int current = view_->currentRow();
    list_.Append(ListPath(path));
    ShowPictureCount();
    EnableListCommands(true);
    Sync(current);
    view_->setFocus();
    view_->setCurrentRow(current < 0 ? 0 : current + 1);
}

// Each path is added once; AfterAdding runs even when nothing new was added.
void ListPanel::AddPictures(const QStringList& paths) {
    for (const QString& path : paths) list_.AddPictureOnce(ListPath(path));
    AfterAdding();
}

void ListPanel::AddFolder(const QString& folder) {
    // An empty folder text adds nothing and changes nothing.
    if (folder.isEmpty()) return;
    for (const QString& path : FolderPictures(folder)) list_.AddPictureOnce(ListPath(path));
    AfterAdding();
}

void ListPanel::DeleteSelected() {
    QList<int> selected;
    // Collects the selected rows in the selection model's order for the list to remove.
    for (const QModelIndex& index : view_->selectionModel()->selectedRows()) selected << index.row();
    DeleteRows(selected);
}

void ListPanel::RemoveAt(int position) {
    if (position >= 0 && position < list_.count()) DeleteRows({position});
}

void ListPanel::DeleteRows(const QList<int>& rows) {
    // The row current before deleting, reused below: deleting the last of five rows with row 4
    // current makes row 3 current.
    const int next = view_->currentRow();
    list_.DeleteSelected(rows);
    ShowPictureCount();
    Sync(-1);
    view_->setFocus();
    // An emptied list disables the commands, clears the thumbnails and preview, and asks for the
    // web panel.
    if (list_.isEmpty()) {
        EnableListCommands(false);
        ClearThumbnails();
        Q_EMIT previewCleared();
        Q_EMIT webPanelRequested(true);
    } else {
        view_->setCurrentRow(std::min(next, list_.count() - 1));
    }
    // Undo is enabled after every call, even one that removed no rows.
    SetUndoEnabled(true);
}

void ListPanel::Undo() {
    // The current row before undoing; afterwards the row is clamped into the list's range, and
    // undo stays disabled until the next deletion.
    const int current = view_->currentRow();
    list_.Undo();
    ShowPictureCount();
    if (!list_.isEmpty()) {
        EnableListCommands(true);
        Q_EMIT webPanelRequested(false);
    }
    Sync(-1);
    view_->setCurrentRow(std::clamp(current, 0, list_.count() - 1));
    SetUndoEnabled(false);
}

// Undo is disabled afterwards, so a cleared list cannot be restored; focus goes to the add-folder
// button.
void ListPanel::ClearAll() {
    list_.Clear();
    Sync(-1);
    ClearThumbnails();
    Q_EMIT previewCleared();
    EnableListCommands(false);
    ShowPictureCount();
    SetUndoEnabled(false);
    cmdAdds_->setFocus();
    Q_EMIT noticeRequested();
    Q_EMIT webPanelRequested(true);
}

void ListPanel::ShowSelected() {
    // An empty list asks for the notice instead of showing a picture.
    if (list_.isEmpty()) {
        Q_EMIT noticeRequested();
        return;
    }
    const int row = view_->currentRow();
    if (row < 0) return;
    const QString path = list_.at(row);
    const std::optional<QString> info = PictureInfoLine(path);
    // The tip is the picture's info line, or kCannotShow when none can be made.
    if (!info) {
        Q_EMIT tipRequested(kCannotShow);
    } else {
        Q_EMIT tipRequested(*info);
    }
    Q_EMIT pictureSelected(path);
    note_->setText(list_.note(row));
    // The neighbours use row - 1 and row + 1; ShowThumbnail clears a label whose position is out
    // of range.
    ShowThumbnail(imgPre_, row - 1, QStringLiteral("上一张:"));
    ShowThumbnail(imgCur_, row, QStringLiteral("当前图片:"));
    ShowThumbnail(imgFor_, row + 1, QStringLiteral("下一张:"));
}

void ListPanel::ClearThumbnails() {
    for (QLabel* label : {imgPre_, imgCur_, imgFor_}) ShowThumbnail(label, -1, QString());
}

// Thumbnails decode off the window's thread; a thumbnail that arrives after
// the selection moved on is dropped. The tooltip names the picture.
void ListPanel::ShowThumbnail(QLabel* label, int position, const QString& what) {
    // Every call bumps the label's counter, even one that only clears it, so any load still
    // running for that label is dropped when it finishes.
    const quint64 request = ++thumbnailRequests_[label];
    if (position < 0 || position >= list_.count()) {
        label->clear();
        label->setToolTip(QString());
        return;
    }
    label->setToolTip(what + list_.at(position));
    // The path is passed as UTF-8 text and the box is the label's current size, both captured by
    // value for the background work.
    const std::string path = list_.at(position).toStdString();
    const QSize box = label->size();
    // Through the engine's loader: its trusted decoders and pixel limit guard the thumbnails too.
    InBackground(
        this, [path, box] { return LoadFittedPicture(path, box.width(), box.height()); },
        [this, label, request](const Result<RgbaPixels>& thumb) {
            if (request != thumbnailRequests_[label]) return;
            // An unreadable picture shows none rather than another picture's.
            if (!thumb) {
                label->clear();
                return;
            }
            label->setPixmap(QPixmap::fromImage(ImageFromPixels(thumb.value())));
        });
}

void ListPanel::StoreNote() {
    // Stores the text for the current row, hides the editor and returns focus to the list.
    list_.setNote(view_->currentRow(), note_->text());
    view_->setFocus();
    note_->setVisible(false);
}

void ListPanel::Drop(const QMimeData& data, DropTarget target) {
    // Image data becomes a BMP named by the time in the user folder and is appended; Sync keeps
    // the current row.
    if (data.hasImage()) {
        // Straight to a file: the user's clipboard stays as it was.
        const QString path = DroppedPictureName(userFolder_, QDateTime::currentDateTime());
        SaveDroppedPicture(qvariant_cast<QImage>(data.imageData()), path);
        list_.Append(ListPath(path));
        Sync(view_->currentRow());
    } else if (data.hasUrls()) {
        QStringList dropped;
        for (const QUrl& url : data.urls()) dropped << url.toLocalFile();
        for (const QString& path : DroppedPictures(dropped)) {
            // Paths already listed are skipped; for targets other than the window each new picture
            // is selected and shown in turn, so the last one ends current, while the window keeps
            // the current row.
            if (!list_.AddPictureOnce(ListPath(path))) continue;
            Sync(SelectsEachFile(target) ? list_.count() - 1 : view_->currentRow());
            if (SelectsEachFile(target)) ShowSelected();
        }
        if (!list_.isEmpty()) {
            EnableListCommands(true);
            if (HidesWebAfterFiles(target)) Q_EMIT webPanelRequested(false);
        }
    }
    // The count is refreshed whatever the drop held.
    ShowPictureCount();
}

bool ListPanel::eventFilter(QObject* watched, QEvent* event) {
    switch (event->type()) {
        case QEvent::DragEnter:
        case QEvent::DragMove: {
            auto* drag = static_cast<QDragMoveEvent*>(event);
            // Only URLs or image data are accepted, as a copy; other drags pass on to the widget.
            if (drag->mimeData()->hasUrls() || drag->mimeData()->hasImage()) {
                drag->setDropAction(Qt::CopyAction);
                drag->accept();
                return true;
            }
            return false;
        }
        case QEvent::Drop: {
            auto* drop = static_cast<QDropEvent*>(event);
            // The list's viewport counts as the list; any other watched widget, such as the
            // window, is the window target.
            DropTarget target = DropTarget::Window;
            if (watched == view_ || watched == view_->viewport()) target = DropTarget::List;
            else if (watched == previewBox_) target = DropTarget::PreviewBox;
            else if (watched == previewImage_) target = DropTarget::PreviewImage;
            Drop(*drop->mimeData(), target);
            drop->setDropAction(Qt::CopyAction);
            drop->accept();
            return true;
        }
        case QEvent::FocusOut:
            if (watched == note_) note_->setVisible(false);  // typed text without Enter is not kept
            return false;
        case QEvent::FocusIn:
            if (watched == note_)
                Q_EMIT tipRequested(QStringLiteral("【提示】请输入对该图片的说明，该说明将在上传图片后被整合到网页中。"));
            return false;
        case QEvent::MouseButtonPress:
            // Returning false lets the label handle the press too.
            if (watched == imgPre_) SelectRelative(-1);
            if (watched == imgFor_) SelectRelative(1);
            return false;
        case QEvent::KeyPress: {
            if (watched != view_) return false;
            const int key = static_cast<QKeyEvent*>(event)->key();
            // The page is how many text lines fit the viewport; PageUpTarget and PageDownTarget
            // get the row, the page and the list's count.
            const int page = PageStep(view_->viewport()->height(), view_->fontMetrics().height());
            const int row = view_->currentRow();
            switch (key) {
                case Qt::Key_Delete: DeleteSelected(); return true;
                case Qt::Key_Escape:
                    // Escape undoes only while undo is enabled, but is consumed either way.
                    if (mUndoDel_->isEnabled()) Undo();
                    return true;
                case Qt::Key_Home: view_->setCurrentRow(0); return true;
                // On an empty list End sets row -1, leaving no row current.
                case Qt::Key_End: view_->setCurrentRow(list_.count() - 1); return true;
                case Qt::Key_PageUp: view_->setCurrentRow(PageUpTarget(row, page, list_.count())); return true;
                case Qt::Key_PageDown: view_->setCurrentRow(PageDownTarget(row, page, list_.count())); return true;
                default: return false;
            }
        }
        default:
            return false;
    }
}

}  // namespace zamo
