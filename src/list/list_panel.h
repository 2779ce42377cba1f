#pragma once
// The picture list in the window: adding by the chooser, by folder and by
// drops; deleting with undo, clearing, the list's keys and context menu; the
// notes; and showing the selected picture (information line, preview,
// title, note, thumbnails of the selected picture and its neighbours). It builds its controls into the
// window's frames and talks to the window by signals.

#include <QHash>
#include <QSet>
#include <QObject>
#include <QString>
#include <QStringList>

#include "list/picture_list.h"

class QImage;
class QLabel;
class QLineEdit;
class QListWidget;
class QMenu;
class QPushButton;
class QAction;
class QMimeData;
class QWidget;

namespace zamo {

class PathAndSkuDelegate;

// Where the panel's controls go: frames of the main window.
struct ListPanelFrames {
    QWidget* window = nullptr;        // drops anywhere on the window add files
    QWidget* buttons = nullptr;       // adding, deleting and clearing
    QWidget* list = nullptr;          // the list itself
    QWidget* status = nullptr;        // the picture count
    QWidget* preview = nullptr;       // the preview box: the note box, drops
    QWidget* previewImage = nullptr;  // the preview picture: drops
    QWidget* rightBar = nullptr;      // the thumbnails
};

// Where a drop landed; they differ in selecting and in hiding the web panel.
enum class DropTarget { Window, List, PreviewBox, PreviewImage };

class ListPanel : public QObject {
    Q_OBJECT
public:
    ListPanel(QString userFolder, const ListPanelFrames& frames, QObject* parent);

    // The panel's menu commands, named; the window puts them into its menus.
    const QList<QAction*>& actions() const { return actions_; }
    void SetContextMenu(QMenu* menu) { contextMenu_ = menu; }
    QListWidget* view() const { return view_; }
    QLineEdit* noteBox() const { return note_; }

    PictureList& pictures() { return list_; }
    QString selectedPicture() const;
    bool SelectRelative(int step);  // false at either end

    // Pictures named on the command line: appended as given, the last selected.
    void AppendAll(const QStringList& paths);
    // A camera snapshot: appended at the end; the selection moves one entry
    // down from where it was (to the first entry when none was selected).
    void AppendSnapshot(const QString& path);

    // The commands. Adding takes what the window's chooser gave.
    void AddPictures(const QStringList& paths);
    void AddFolder(const QString& folder);
    void DeleteSelected();
    // Deletes one entry as DeleteSelected would (undo included); the file stays.
    void RemoveAt(int position);
    void Undo();
    void ClearAll();
    void ShowSelected();  // the list's click handling
    // Puts a small mark on the entries of these pictures (they failed a
    // pre-flight check) and takes it off the others.
    void MarkFailing(const QSet<QString>& pictures);
    bool IsMarkedFailing(int row) const;
    // Selects and shows the first entry of `path`; false when it is not listed.
    bool SelectPicture(const QString& path);
    // Adds what a drag brought: picture data first, else files.
    void Drop(const QMimeData& data, DropTarget target);
    // Each entry's SKU, in list order, shown in a column at the list's right
    // edge; none at all: no column.
    void SetSkus(const QStringList& skus);
    QString skuAt(int row) const;

Q_SIGNALS:
    void tipRequested(const QString& text);
    void noticeRequested();
    void webPanelRequested(bool show);
    // The selected picture is shown: the preview renders it, the title names it.
    void pictureSelected(const QString& path);
    void previewCleared();
    // The list's entries changed (added, deleted, cleared, undone).
    void listChanged();
    void addPicturesRequested();
    void addFolderRequested();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void BuildControls(const ListPanelFrames& frames);
    QAction* MakeAction(const char* name);
    void Sync(int select);
    void DeleteRows(const QList<int>& rows);
    void AfterAdding();
    void ShowPictureCount();
    void EnableListCommands(bool enabled);
    void SetUndoEnabled(bool enabled);
    void ShowThumbnail(QLabel* label, int position, const QString& what);
    void ClearThumbnails();
    void StoreNote();

    QListWidget* view_;
    PathAndSkuDelegate* delegate_ = nullptr;
    QLineEdit* note_;
    QString userFolder_;
    QList<QAction*> actions_;
    QMenu* contextMenu_ = nullptr;
    QPushButton *cmdAdd_, *cmdDel_, *cmdAdds_, *cmdClr_;
    QLabel *lFile_, *imgPre_, *imgCur_, *imgFor_;
    QWidget* previewBox_;
    QWidget* previewImage_;
    QAction *mDelFile_, *mClear_, *mUndoDel_, *mUndoDelFile_;
    PictureList list_;
    QHash<QLabel*, quint64> thumbnailRequests_;
    QSet<QString> failing_;
};

}  // namespace zamo
