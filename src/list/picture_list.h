#pragma once
// The picture list behind lstFile: full paths in insertion order, the undo
// stack of deletions, the per-position picture notes, and the page arithmetic
// of the list's Page Up / Page Down keys. No widgets: the main window mirrors
// the entries into its list box and calls these operations.

#include <QList>
#include <QString>
#include <QStringList>

#include <array>

namespace zamo {

class PictureList {
public:
    // Positions and counts are 16-bit signed numbers.
    static constexpr int kMaxEntries = 32767;
    // Deletions beyond the last slot still count but cannot be undone.
    static constexpr int kUndoSlots = 501;
    // Notes exist for positions 0..1000.
    static constexpr int kNoteCount = 1001;

    const QStringList& entries() const { return entries_; }
    int count() const { return int(entries_.size()); }
    bool isEmpty() const { return entries_.isEmpty(); }
    const QString& at(int i) const { return entries_.at(i); }

    // Appends `path` unless an entry with exactly the same text (case
    // included) is already listed or the list is full. True when appended.
    bool AddPictureOnce(const QString& path);

    // Appends without the duplicate test (dropped picture data, the command
    // line). Ignored when the list is full.
    void Append(const QString& path);

    // Removes the entries at `selectedPositions` from the last to the first,
    // recording each with the position it had. Positions outside the list are
    // ignored. Enables undo even when nothing was removed.
    void DeleteSelected(const QList<int>& selectedPositions);

    // Puts the recorded deletions back, the most recent first, each at its
    // recorded position; a position beyond the end of the list at that moment
    // is skipped. Afterwards nothing is recorded and undo is disabled.
    void Undo();

    // Empties the list and disables undo. The recorded deletions stay: the
    // next deletion re-enables undo, which then restores them as well.
    void Clear();

    // Whether "取消删除" is offered.
    bool canUndo() const { return canUndo_; }
    // Deletions recorded since the last undo, stored or not.
    int undoCount() const { return undoCount_; }

    // Notes belong to positions, not to pictures: editing the list never
    // moves or clears them. Positions outside 0..1000 read empty and are not
    // stored.
    QString note(int position) const;
    void setNote(int position, const QString& text);

private:
    struct Deleted {
        QString path;
        int position = 0;
    };

    QStringList entries_;
    std::array<Deleted, kUndoSlots> undo_{};
    int undoCount_ = 0;
    bool canUndo_ = false;
    std::array<QString, kNoteCount> notes_{};
};

// Rows per page of a list `listHeight` pixels high showing lines of
// `lineHeight` pixels (integer division; 0 for a line height of 0 or less).
int PageStep(int listHeight, int lineHeight);
// The entry Page Up selects from `current`: current - page, else the first.
// -1 for an empty list.
int PageUpTarget(int current, int page, int count);
// The entry Page Down selects from `current`: current + page while that is
// inside the list, else the last. -1 for an empty list.
int PageDownTarget(int current, int page, int count);

// The text the window's list keeps for `path`: absolute, with "." and "..",
// doubled separators and symbolic links of its folder resolved, so that one
// picture reached through different paths is one entry. The file's own name
// stays as given (its name decides the output's). A folder that does not
// exist is only made absolute.
QString ListPath(const QString& path);

// The pictures of `folder` for "添加文件夹", as FolderPictureNames orders
// them, each as folder + "/" + name. Empty when the folder cannot be listed.
QStringList FolderPictures(const QString& folder);

}  // namespace zamo
