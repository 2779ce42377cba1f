#include "platform/wheel_to_arrow.h"

#include <QCoreApplication>
#include <QKeyEvent>
#include <QWheelEvent>
#include <QWidget>

namespace zamo {
namespace {

// One notch of a standard wheel, in eighths of a degree.
constexpr int kNotch = 120;

// The arrow key a wheel event stands for, or 0 when it stands for nothing.
int ArrowKeyFor(const QWheelEvent& wheel) {
    if (wheel.modifiers() != Qt::NoModifier || wheel.buttons() != Qt::NoButton) return 0;
    const QPoint delta = wheel.angleDelta();
    if (delta.x() != 0) return 0;
    if (delta.y() == -kNotch) return Qt::Key_Down;
    if (delta.y() == kNotch) return Qt::Key_Up;
    return 0;
}

}  // namespace

bool WheelToArrowFilter::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() != QEvent::Wheel || !watched->isWidgetType()) return false;
    auto* wheel = static_cast<QWheelEvent*>(event);
    if (const int key = ArrowKeyFor(*wheel)) {
        QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier);
        QCoreApplication::sendEvent(watched, &press);
    }
    // Accepted as well as filtered: an ignored wheel event would climb on to
    // the parent widgets.
    wheel->accept();
    return true;
}

void InstallWheelToArrow(QWidget* widget) {
    if (!widget || widget->findChild<WheelToArrowFilter*>(QString(), Qt::FindDirectChildrenOnly)) return;
    widget->installEventFilter(new WheelToArrowFilter(widget));
}

}  // namespace zamo
