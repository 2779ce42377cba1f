#pragma once
// Where a top-level window stands: its place, its size and whether it is
// maximised. A window that is hidden and shown again is placed anew by many
// window managers (often at the screen's top left); keeping its place while
// it is hidden brings it back where the user left it.

#include <QByteArray>

class QWidget;

namespace zamo {

class WindowPlace {
public:
    // The place of `window` now; taken before hiding it.
    static WindowPlace Of(const QWidget& window);
    // Puts `window` back at the kept place and shows it.
    void ShowAgain(QWidget& window) const;

private:
    QByteArray geometry_;
};

}  // namespace zamo
