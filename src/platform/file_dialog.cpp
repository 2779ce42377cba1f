/*
 * Runs Qt's own file dialog, not the desktop's. Its list passes through an identity proxy that
 * rewrites only the display text of the date column in the default locale. Both choosers build one
 * modal dialog through Choose and return its first selected file.
 */
#include "platform/file_dialog.h"

#include <QFileDialog>
#include <QFileSystemModel>
#include <QIdentityProxyModel>
#include <QLocale>

namespace zamo {
namespace {

constexpr int kDateColumn = 3;  // QFileSystemModel's "Date Modified"

// The file list as Qt's model gives it, with its dates written anew.
class LocaleDates : public QIdentityProxyModel {
public:
    using QIdentityProxyModel::QIdentityProxyModel;
    QVariant data(const QModelIndex& index, int role) const override {
        if (role == Qt::DisplayRole && index.column() == kDateColumn) {
            // With any other source model the cast yields null, and Qt's own date text is shown.
            if (const auto* files = qobject_cast<const QFileSystemModel*>(sourceModel()))
                return QLocale().toString(files->lastModified(mapToSource(index)), QLocale::ShortFormat);
        }
        return QIdentityProxyModel::data(index, role);
    }
};

QString Choose(QWidget* parent, const QString& title, const QString& filter, QFileDialog::AcceptMode mode) {
    QFileDialog dialog(parent, title, QString(), filter);
    dialog.setAcceptMode(mode);
    // Saving accepts a name that does not exist yet, while opening requires an existing file.
    dialog.setFileMode(mode == QFileDialog::AcceptSave ? QFileDialog::AnyFile : QFileDialog::ExistingFile);
    UseInterfaceLocale(dialog);
    // Cancelling, or accepting with nothing selected, gives an empty string.
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return {};
    return dialog.selectedFiles().first();
}

}  // namespace

void UseInterfaceLocale(QFileDialog& dialog) {
    // The dialog is switched to Qt's own before the proxy is set. The proxy is parented to the
    // dialog, so it is deleted with it.
    dialog.setOption(QFileDialog::DontUseNativeDialog);
    dialog.setProxyModel(new LocaleDates(&dialog));
}

QString ChooseFileToSave(QWidget* parent, const QString& title, const QString& filter) {
    return Choose(parent, title, filter, QFileDialog::AcceptSave);
}

QString ChooseFileToOpen(QWidget* parent, const QString& title, const QString& filter) {
    return Choose(parent, title, filter, QFileDialog::AcceptOpen);
}

}  // namespace zamo
