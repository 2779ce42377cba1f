#pragma once
// The picture list in the window: adding by the chooser, by folder and by
// drops; deleting with undo, clearing, the list's keys and context menu; the
// notes; and showing the selected picture (information line, preview,
// title, note, neighbour thumbnails). The controls are the main window's,
// found by their object names.

#include <QHash>
#include <QObject>
#include <QString>
#include <QStringList>
#include <functional>

#include "picture_list.h"

class QImage;
class QLabel;
class QLineEdit;
class QListWidget;
class QMimeData;
class QWidget;

namespace zamo {

struct ListHooks {
    std::function<void(const QString&)> showTip;
    std::function<void(bool)> showWebPanel;
    std::function<void()> renderSelected;          // the live preview of the selected picture
    std::function<void()> clearPreview;
    std::function<QImage()> processedPicture;      // the preview's picture at full size
    std::function<QStringList()> choosePictures;   // the chooser for pictures; empty when cancelled
    std::function<QString()> chooseFolder;         // the chooser for a folder; empty when cancelled
    std::function<void(const QString&)> setTitle;  // the window title for the selected path
    std::function<void()> showNotice;              // the start-up notice in the tip line
};

// Where a drop landed; they differ in selecting and in hiding the web panel.
enum class DropTarget { Window, List, PreviewBox, PreviewImage };

class ListPanel : public QObject {
    Q_OBJECT
public:
    ListPanel(QWidget* window, QString userFolder, ListHooks hooks);

    PictureList& pictures() { return list_; }
    QString selectedPicture() const;
    bool SelectRelative(int step);  // false at either end

    // Pictures named on the command line: appended as given, the last selected.
    void AppendAll(const QStringList& paths);

    // The commands.
    void AddPictures();
    void AddFolder();
    void DeleteSelected();
    void Undo();
    void ClearAll();
    void ShowSelected();  // the list's click handling
    // Adds what a drag brought: picture data first, else files.
    void Drop(const QMimeData& data, DropTarget target);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    template <class T>
    T* Child(const char* name) const;
    void Sync(int select);
    void AfterAdding();
    void ShowPictureCount();
    void EnableListCommands(bool enabled);
    void SetUndoEnabled(bool enabled);
    void ShowNeighbour(QLabel* label, int position);
    void StoreNote();

    QWidget* window_;
    QListWidget* view_;
    QLineEdit* note_;
    QString userFolder_;
    ListHooks hooks_;
    PictureList list_;
    QHash<QLabel*, quint64> thumbnailRequests_;
};

}  // namespace zamo
