#pragma once
// Driving the chooser dialog as a user does: waiting for its file list and
// clicking a file's row.

#include <QDebug>
#include <QListView>
#include <QTest>

#include "list/chooser_dialog.h"
#include "widget_lookup.h"

namespace zamo {

inline bool WaitForFiles(ChooserDialog& dialog, const QStringList& names) {
    if (QTest::qWaitFor([&] { return dialog.fileNames() == names; })) return true;
    qWarning() << "the file list shows" << dialog.fileNames();
    return false;
}

// The centre of `name`'s row in the file list, once it is laid out.
inline QPoint FileRow(ChooserDialog& dialog, const QString& name) {
    auto* view = Control<QListView>(&dialog, "File1");
    const int row = int(dialog.fileNames().indexOf(name));
    if (row < 0) qFatal("%s is not listed", qPrintable(name));
    const QModelIndex index = view->model()->index(row, 0, view->rootIndex());
    view->scrollTo(index);
    return view->visualRect(index).center();
}

// A double click as the platform delivers it: press, release, double-click, release.
inline void DoubleClick(QWidget* widget, QPoint at) {
    QTest::mouseClick(widget, Qt::LeftButton, {}, at);
    QTest::mouseDClick(widget, Qt::LeftButton, {}, at);
    QTest::mouseRelease(widget, Qt::LeftButton, {}, at);
}

inline void ClickFile(ChooserDialog& dialog, const QString& name, Qt::KeyboardModifiers modifiers = {}) {
    auto* view = Control<QListView>(&dialog, "File1");
    QTest::mouseClick(view->viewport(), Qt::LeftButton, modifiers, FileRow(dialog, name));
}

}  // namespace zamo
