#pragma once
// Mouse-wheel steps as arrow keys, for the preview box and the full-screen
// viewer: one notch back is a Down key press, one notch forward an Up key
// press, sent to the widget the filter sits on. Every other wheel event
// (a modifier key or mouse button held, two or more notches at once, any
// horizontal part, the partial steps of high-resolution wheels and touchpads)
// is swallowed without effect. All other events pass untouched.
//
// Wheel events reach the widget under the pointer and climb to its parents
// while nobody accepts them, so a filter on a container also catches the
// wheel over children that ignore it (labels, plain frames). A scroll area
// takes the wheel in its viewport: install the filter there.

#include <QObject>

class QWidget;

namespace zamo {

class WheelToArrowFilter final : public QObject {
    Q_OBJECT

public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
};

// Puts a WheelToArrowFilter, owned by `widget`, on `widget`. A second call for
// the same widget changes nothing.
void InstallWheelToArrow(QWidget* widget);

}  // namespace zamo
