#include "updater/update_asker.h"

#include <QMessageBox>

namespace zamo {

void MessageBoxAsker::Inform(QWidget* parent, const QString& title, const QString& text, BoxIcon icon) {
    QMessageBox box(icon == BoxIcon::Warning ? QMessageBox::Warning : QMessageBox::Information, title, text,
                    QMessageBox::Ok, parent);
    // The question window is hidden by now; the boxes stay above other windows as it did.
    box.setWindowFlag(Qt::WindowStaysOnTopHint);
    box.exec();
}

}  // namespace zamo
