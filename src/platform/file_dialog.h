#pragma once
// Qt's own file dialog in the interface's language: its texts from Qt's
// Chinese translations, and its dates written by the default locale (zh_CN)
// where Qt's file list would write them in the system's.

#include <QString>

class QFileDialog;
class QWidget;

namespace zamo {

// Makes `dialog` Qt's own (not the desktop's) and puts its dates in the default locale.
void UseInterfaceLocale(QFileDialog& dialog);

// One file to save or to open; empty when the user cancelled.
QString ChooseFileToSave(QWidget* parent, const QString& title, const QString& filter);
QString ChooseFileToOpen(QWidget* parent, const QString& title, const QString& filter);

}  // namespace zamo
