/*
 * Builds the border list from the .png files of a folder, between the fixed no-border and
 * more-borders entries.
 */
#include "job/border_list.h"

#include <QDir>

namespace zamo {

QStringList BorderNames(const QString& borderFolder) {
    QStringList names;
    const QStringList files = QDir(borderFolder).entryList(QDir::Files | QDir::NoDotAndDotDot, QDir::Unsorted);
    for (const QString& file : files)
        if (file.size() > 4 && file.right(4).compare(QStringLiteral(".png"), Qt::CaseInsensitive) == 0)
            names << file.left(file.size() - 4);
    return names;
}

QStringList BorderListEntries(const QString& borderFolder) {
    return QStringList{kNoBorderEntry} + BorderNames(borderFolder) + QStringList{kMoreBordersEntry};
}

}  // namespace zamo
