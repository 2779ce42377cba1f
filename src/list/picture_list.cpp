/*
 * Keeps the entries, the deletion records and the notes as plain values, and adds free helpers for
 * paging and for turning paths into list text. DeleteSelected fills the undo record that Undo
 * replays in reverse, and Clear leaves that record in place.
 */
#include "list/picture_list.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <algorithm>

#include "engine/picture_name.h"

namespace zamo {

bool PictureList::AddPictureOnce(const QString& path) {
    if (count() >= kMaxEntries || entries_.contains(path, Qt::CaseSensitive)) return false;
    entries_.append(path);
    return true;
}

void PictureList::Append(const QString& path) {
    if (count() < kMaxEntries) entries_.append(path);
}

void PictureList::DeleteSelected(const QList<int>& selectedPositions) {
    QList<int> positions = selectedPositions;
    // Sorting from the largest down means each removal leaves the smaller positions still to come
    // unchanged, and duplicates are dropped so one position is not deleted twice: {1, 3, 3}
    // becomes {3, 1}.
    std::sort(positions.begin(), positions.end(), std::greater<int>());
    positions.erase(std::unique(positions.begin(), positions.end()), positions.end());
    for (int position : positions) {
        if (position < 0 || position >= count()) continue;
        if (undoCount_ < kUndoSlots) undo_[std::size_t(undoCount_)] = {entries_.at(position), position};
        // The counter is 16-bit: once full it stays at its largest value.
        if (undoCount_ < kMaxEntries) ++undoCount_;
        entries_.removeAt(position);
    }
    canUndo_ = true;
}

void PictureList::Undo() {
    // Replaying from the last deletion back inserts each entry into the list as it stood right
    // before that deletion, so its recorded position is right again.
    for (int j = undoCount_ - 1; j >= 0; --j) {
        if (j >= kUndoSlots) continue;  // counted but never stored
        const Deleted& d = undo_[std::size_t(j)];
        if (d.position > count() || count() >= kMaxEntries) continue;
        entries_.insert(d.position, d.path);
    }
    undoCount_ = 0;
    canUndo_ = false;
}

void PictureList::Clear() {
    entries_.clear();
    canUndo_ = false;
}

QString PictureList::note(int position) const {
    if (position < 0 || position >= kNoteCount) return {};
    return notes_[std::size_t(position)];
}

void PictureList::setNote(int position, const QString& text) {
    if (position < 0 || position >= kNoteCount) return;
    notes_[std::size_t(position)] = text;
}

int PageStep(int listHeight, int lineHeight) {
    if (lineHeight <= 0 || listHeight <= 0) return 0;
    return listHeight / lineHeight;
}

int PageUpTarget(int current, int page, int count) {
    if (count <= 0) return -1;
    const int target = current - page;
    // With current 2, page 5 and count 10, the target -3 gives the first entry, 0; a current
    // beyond the end is pulled back to count - 1.
    return target >= 0 ? std::min(target, count - 1) : 0;
}

int PageDownTarget(int current, int page, int count) {
    if (count <= 0) return -1;
    const int target = current + page;
    return target < count ? std::max(target, 0) : count - 1;
}

QString ListPath(const QString& path) {
    if (path.isEmpty()) return path;
    const QFileInfo info(path);
    const QString folder = info.absolutePath();
    // canonicalFilePath is empty when the folder does not exist, and then cleanPath only tidies
    // the absolute path.
    const QString canonical = QFileInfo(folder).canonicalFilePath();
    return QDir(canonical.isEmpty() ? QDir::cleanPath(folder) : canonical).filePath(info.fileName());
}

QStringList FolderPictures(const QString& folder) {
    QStringList pictures;
    if (folder.isEmpty()) return pictures;
    for (const std::string& name : FolderPictureNames(QFile::encodeName(folder).toStdString()))
        pictures.append(folder + QLatin1Char('/') + QFile::decodeName(name.c_str()));
    return pictures;
}

}  // namespace zamo
