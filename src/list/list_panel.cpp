#include "list_panel.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QDateTime>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QFutureWatcher>
#include <QFileInfo>
#include <QImageReader>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QMimeData>
#include <QPushButton>
#include <QUrl>
#include <QtConcurrent/QtConcurrentRun>

#include "drop_files.h"
#include "picture_info.h"
#include "picture_name.h"

namespace zamo {
namespace {

const QString kCannotShow = QStringLiteral("【错误提示】当前的图片不能被正确显示或是不可识别的图片格式。");

bool SelectsEachFile(DropTarget t) { return t != DropTarget::Window; }
bool HidesWebAfterFiles(DropTarget t) { return t == DropTarget::List || t == DropTarget::PreviewImage; }

}  // namespace

template <class T>
T* ListPanel::Child(const char* name) const {
    T* child = window_->findChild<T*>(QString::fromLatin1(name));
    Q_ASSERT_X(child, "ListPanel", name);
    return child;
}

ListPanel::ListPanel(QWidget* window, QString userFolder, ListHooks hooks)
    : QObject(window), window_(window), view_(Child<QListWidget>("lstFile")), note_(Child<QLineEdit>("txtPicTxt")),
      userFolder_(std::move(userFolder)), hooks_(std::move(hooks)) {
    auto on = [this](const char* name, void (ListPanel::*slot)()) {
        if (auto* a = window_->findChild<QAction*>(QString::fromLatin1(name)))
            connect(a, &QAction::triggered, this, slot);
        else
            connect(Child<QPushButton>(name), &QPushButton::clicked, this, slot);
    };
    on("cmdAdd", &ListPanel::AddPictures);
    on("mAddFile", &ListPanel::AddPictures);
    on("cmdAdds", &ListPanel::AddFolder);
    on("mAddDir", &ListPanel::AddFolder);
    on("cmdDel", &ListPanel::DeleteSelected);
    on("mDelFile", &ListPanel::DeleteSelected);
    on("mDel", &ListPanel::DeleteSelected);
    on("mUndoDel", &ListPanel::Undo);
    on("mUndoDelFile", &ListPanel::Undo);
    on("cmdClr", &ListPanel::ClearAll);
    on("mClear", &ListPanel::ClearAll);
    on("mClr", &ListPanel::ClearAll);

    connect(Child<QAction>("mCopyFileName"), &QAction::triggered, this, [this] {
        const QString path = selectedPicture();
        QApplication::clipboard()->setText(path);
        hooks_.showTip(QStringLiteral("【提示】文件路径已复制:") + path);
    });
    connect(Child<QAction>("mCopyPic"), &QAction::triggered, this, [this] {
        const QImage picture = hooks_.processedPicture();
        if (!picture.isNull()) QApplication::clipboard()->setImage(picture);
    });
    auto editNote = [this] {
        note_->setVisible(true);
        note_->raise();
        note_->setFocus();
    };
    connect(Child<QAction>("mAddURLTxt"), &QAction::triggered, this, editNote);
    connect(Child<QAction>("mAddURLTxt2"), &QAction::triggered, this, editNote);
    connect(note_, &QLineEdit::returnPressed, this, &ListPanel::StoreNote);
    note_->installEventFilter(this);

    connect(view_, &QListWidget::currentRowChanged, this, [this](int) { ShowSelected(); });
    view_->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(view_, &QWidget::customContextMenuRequested, this, [this](QPoint at) {
        if (selectedPicture().isEmpty()) return;
        window_->findChild<QMenu*>(QStringLiteral("mLst"))->popup(view_->viewport()->mapToGlobal(at));
    });
    view_->installEventFilter(this);
    for (QWidget* target : {window_, static_cast<QWidget*>(view_), Child<QWidget>("picImg"), Child<QWidget>("imgM")}) {
        target->setAcceptDrops(true);
        target->installEventFilter(this);
    }
    view_->viewport()->setAcceptDrops(true);
    view_->viewport()->installEventFilter(this);
    for (const char* name : {"imgPre", "imgFor"}) Child<QLabel>(name)->installEventFilter(this);
}

QString ListPanel::selectedPicture() const {
    const int row = view_->currentRow();
    return row >= 0 && row < list_.count() ? list_.at(row) : QString();
}

bool ListPanel::SelectRelative(int step) {
    const int target = view_->currentRow() + step;
    if (target < 0 || target >= list_.count()) return false;
    view_->setCurrentRow(target);
    return true;
}

// Rebuilds the view from the list and selects `select` (-1: none).
void ListPanel::Sync(int select) {
    const QSignalBlocker block(view_);
    view_->clear();
    view_->addItems(list_.entries());
    view_->setCurrentRow(select);
}

void ListPanel::ShowPictureCount() {
    Child<QLabel>("lFile")->setText(QStringLiteral("图片数量:%1个").arg(list_.count()));
}

void ListPanel::EnableListCommands(bool enabled) {
    Child<QPushButton>("cmdDel")->setEnabled(enabled);
    Child<QPushButton>("cmdClr")->setEnabled(enabled);
    Child<QAction>("mDelFile")->setEnabled(enabled);
    Child<QAction>("mClear")->setEnabled(enabled);
}

void ListPanel::SetUndoEnabled(bool enabled) {
    Child<QAction>("mUndoDel")->setEnabled(enabled);
    Child<QAction>("mUndoDelFile")->setEnabled(enabled);
}

// Selects the last entry and shows it, as every adding command ends.
void ListPanel::AfterAdding() {
    ShowPictureCount();
    if (!list_.isEmpty()) {
        EnableListCommands(true);
        hooks_.showWebPanel(false);
    }
    Sync(-1);
    view_->setCurrentRow(list_.count() - 1);
    view_->setFocus();
}

void ListPanel::AppendAll(const QStringList& paths) {
    for (const QString& path : paths) list_.Append(path);
    if (!list_.isEmpty()) AfterAdding();
}

void ListPanel::AddPictures() {
    hooks_.showTip(QStringLiteral("【提示】选择要添加的图片,可多选。"));
    for (const QString& path : hooks_.choosePictures()) list_.AddPictureOnce(path);
    AfterAdding();
}

void ListPanel::AddFolder() {
    hooks_.showTip(QStringLiteral("【提示】请选择文件夹,该文件夹内所有图片将被添加。"));
    const QString folder = hooks_.chooseFolder();
    if (folder.isEmpty()) return;
    for (const QString& path : FolderPictures(folder)) list_.AddPictureOnce(path);
    AfterAdding();
}

void ListPanel::DeleteSelected() {
    QList<int> selected;
    for (const QModelIndex& index : view_->selectionModel()->selectedRows()) selected << index.row();
    const int next = view_->currentRow();
    list_.DeleteSelected(selected);
    ShowPictureCount();
    Sync(-1);
    view_->setFocus();
    if (list_.isEmpty()) {
        EnableListCommands(false);
        hooks_.clearPreview();
        hooks_.showWebPanel(true);
    } else {
        view_->setCurrentRow(std::min(next, list_.count() - 1));
    }
    SetUndoEnabled(true);
}

void ListPanel::Undo() {
    const int current = view_->currentRow();
    list_.Undo();
    ShowPictureCount();
    if (!list_.isEmpty()) {
        EnableListCommands(true);
        hooks_.showWebPanel(false);
    }
    Sync(-1);
    view_->setCurrentRow(std::clamp(current, 0, list_.count() - 1));
    SetUndoEnabled(false);
}

void ListPanel::ClearAll() {
    list_.Clear();
    Sync(-1);
    hooks_.clearPreview();
    EnableListCommands(false);
    ShowPictureCount();
    SetUndoEnabled(false);
    Child<QPushButton>("cmdAdds")->setFocus();
    hooks_.showNotice();
    hooks_.showWebPanel(true);
}

void ListPanel::ShowSelected() {
    if (list_.isEmpty()) {
        hooks_.showNotice();
        return;
    }
    const int row = view_->currentRow();
    if (row < 0) return;
    const QString path = list_.at(row);
    const std::optional<QString> info = PictureInfoLine(path);
    if (!info) {
        hooks_.showTip(kCannotShow);
    } else {
        hooks_.showTip(*info);
    }
    hooks_.renderSelected();
    note_->setText(list_.note(row));
    hooks_.setTitle(path);
    ShowNeighbour(Child<QLabel>("imgPre"), row - 1);
    ShowNeighbour(Child<QLabel>("imgFor"), row + 1);
}

// Thumbnails decode off the window's thread; a thumbnail that arrives after
// the selection moved on is dropped.
void ListPanel::ShowNeighbour(QLabel* label, int position) {
    const quint64 request = ++thumbnailRequests_[label];
    if (position < 0 || position >= list_.count()) {
        label->clear();
        return;
    }
    const QString path = list_.at(position);
    const QSize box = label->size();
    auto* watcher = new QFutureWatcher<QImage>(this);
    connect(watcher, &QFutureWatcher<QImage>::finished, this, [this, watcher, label, request] {
        const QImage thumb = watcher->result();
        watcher->deleteLater();
        // An unreadable neighbour keeps the old thumbnail.
        if (request == thumbnailRequests_[label] && !thumb.isNull()) label->setPixmap(QPixmap::fromImage(thumb));
    });
    watcher->setFuture(QtConcurrent::run([path, box] {
        QImageReader reader(path);
        reader.setAutoTransform(true);
        const QSize size = reader.size();
        if (!size.isValid()) return QImage();
        reader.setScaledSize(size.scaled(box, Qt::KeepAspectRatio));
        return reader.read();
    }));
}

void ListPanel::StoreNote() {
    list_.setNote(view_->currentRow(), note_->text());
    view_->setFocus();
    note_->setVisible(false);
}

void ListPanel::Drop(const QMimeData& data, DropTarget target) {
    if (data.hasImage()) {
        // Straight to a file: the user's clipboard stays as it was.
        const QString path = DroppedPictureName(userFolder_, QDateTime::currentDateTime());
        SaveDroppedPicture(qvariant_cast<QImage>(data.imageData()), path);
        list_.Append(path);
        Sync(view_->currentRow());
    } else if (data.hasUrls()) {
        for (const QUrl& url : data.urls()) {
            const QString path = url.toLocalFile();
            if (path.isEmpty() || !IsPictureName(path.toStdString()) || !list_.AddPictureOnce(path)) continue;
            Sync(SelectsEachFile(target) ? list_.count() - 1 : view_->currentRow());
            if (SelectsEachFile(target)) ShowSelected();
        }
        if (!list_.isEmpty()) {
            EnableListCommands(true);
            if (HidesWebAfterFiles(target)) hooks_.showWebPanel(false);
        }
    }
    ShowPictureCount();
}

bool ListPanel::eventFilter(QObject* watched, QEvent* event) {
    switch (event->type()) {
        case QEvent::DragEnter:
        case QEvent::DragMove: {
            auto* drag = static_cast<QDragMoveEvent*>(event);
            if (drag->mimeData()->hasUrls() || drag->mimeData()->hasImage()) {
                drag->setDropAction(Qt::CopyAction);
                drag->accept();
                return true;
            }
            return false;
        }
        case QEvent::Drop: {
            auto* drop = static_cast<QDropEvent*>(event);
            DropTarget target = DropTarget::Window;
            if (watched == view_ || watched == view_->viewport()) target = DropTarget::List;
            else if (watched->objectName() == QLatin1String("picImg")) target = DropTarget::PreviewBox;
            else if (watched->objectName() == QLatin1String("imgM")) target = DropTarget::PreviewImage;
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
                hooks_.showTip(QStringLiteral("【提示】请输入对该图片的说明，该说明将在上传图片后被整合到网页中。"));
            return false;
        case QEvent::MouseButtonPress:
            if (watched->objectName() == QLatin1String("imgPre")) SelectRelative(-1);
            if (watched->objectName() == QLatin1String("imgFor")) SelectRelative(1);
            return false;
        case QEvent::KeyPress: {
            if (watched != view_) return false;
            const int key = static_cast<QKeyEvent*>(event)->key();
            const int page = PageStep(view_->viewport()->height(), view_->fontMetrics().height());
            const int row = view_->currentRow();
            switch (key) {
                case Qt::Key_Delete: DeleteSelected(); return true;
                case Qt::Key_Escape:
                    if (Child<QAction>("mUndoDel")->isEnabled()) Undo();
                    return true;
                case Qt::Key_Home: view_->setCurrentRow(0); return true;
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
