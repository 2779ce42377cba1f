#pragma once
// "关于Zamo...": the program's title, publisher, programmer and release date
// in a message box wide enough to show its whole title.

#include <QString>

class QWidget;

namespace zamo {

// The box's text. `releaseDate` is the build's release date as CMake gives it
// ("2026-12-13"); the box writes it as the interface writes dates
// ("2026年12月13日").
QString AboutText(const QString& title, const QString& releaseDate);

// The width the box keeps at least: its title, as wide as the window's font
// draws it, with room beside it for a window manager's buttons.
int AboutBoxMinimumWidth(const QWidget& box, const QString& title);

void ShowAboutBox(QWidget* parent, const QString& title, const QString& releaseDate);

}  // namespace zamo
