#include "shell/window_tips.h"

#include <QApplication>
#include <QEvent>
#include <QTimer>

namespace zamo {

WindowTips::WindowTips(QWidget* mainWindow, std::function<void()> clearTip)
    : QObject(mainWindow), main_(mainWindow), clearTip_(std::move(clearTip)) {
    qApp->installEventFilter(this);
}

WindowTips::~WindowTips() { qApp->removeEventFilter(this); }

void WindowTips::Written() {
    open_.removeAll(nullptr);
    if (!open_.isEmpty()) {
        owner_ = open_.last();
        fresh_ = false;
        return;
    }
    owner_ = nullptr;
    fresh_ = true;
    // A modal window shows before its own event loop runs this.
    QTimer::singleShot(0, this, [this, serial = ++written_] {
        if (serial == written_) fresh_ = false;
    });
}

// Windows of their own that this main window opened: dialogs and message
// boxes parented to it, and windows without a parent (the viewer). Menus,
// drop-downs and tooltips are not windows a tip belongs to.
bool WindowTips::Counts(const QWidget* window) const {
    if (window == main_ || !window->isWindow()) return false;
    const Qt::WindowType type = window->windowType();
    if (type != Qt::Dialog && type != Qt::Window) return false;
    QWidget* parent = window->parentWidget();
    return parent == nullptr || parent->window() == main_ || open_.contains(parent->window());
}

bool WindowTips::eventFilter(QObject* watched, QEvent* event) {
    const QEvent::Type type = event->type();
    if ((type != QEvent::Show && type != QEvent::Hide) || !watched->isWidgetType()) return false;
    auto* window = static_cast<QWidget*>(watched);
    if (type == QEvent::Show) {
        if (!Counts(window) || open_.contains(window)) return false;
        open_.append(window);
        if (fresh_ && !owner_) owner_ = window;
        fresh_ = false;
    } else if (open_.removeAll(window) > 0 && owner_ == window) {
        owner_ = nullptr;
        clearTip_();
    }
    return false;
}

}  // namespace zamo
