#include "platform/window_place.h"

#include <QEvent>
#include <QWidget>
#include <QWindow>

#include <utility>

namespace zamo {
namespace {

// Gives the window its place again once it is on screen: a window manager
// that places a mapped-again window anew still follows a move made after
// that, like any other move.
class PlaceWhenExposed : public QObject {
public:
    PlaceWhenExposed(QWidget& window, QByteArray geometry)
        : QObject(window.windowHandle()), window_(window), geometry_(std::move(geometry)) {
        window.windowHandle()->installEventFilter(this);
    }

    bool eventFilter(QObject*, QEvent* event) override {
        if (event->type() == QEvent::Expose && window_.windowHandle()->isExposed()) {
            window_.restoreGeometry(geometry_);
            deleteLater();
        }
        return false;
    }

private:
    QWidget& window_;
    QByteArray geometry_;
};

}  // namespace

WindowPlace WindowPlace::Of(const QWidget& window) {
    WindowPlace place;
    place.geometry_ = window.saveGeometry();
    return place;
}

void WindowPlace::ShowAgain(QWidget& window) const {
    // Qt's saved geometry holds the frame's place and the normal size beside
    // the maximised state, so a maximised window also comes back maximised
    // with its normal place kept for later.
    const bool restored = window.restoreGeometry(geometry_);
    if (window.isMaximized()) {
        window.showMaximized();
    } else {
        window.show();
    }
    if (!restored || !window.windowHandle()) return;
    if (window.windowHandle()->isExposed()) {
        window.restoreGeometry(geometry_);
    } else {
        new PlaceWhenExposed(window, geometry_);
    }
}

}  // namespace zamo
