#pragma once
// Tips that belong to a window of their own (a dialog, the viewer, the camera
// window) leave the tip line when that window closes: the hint written as it
// opened and whatever was written while it was open. A tip written after it
// closed (the result of what was done there) stays.

#include <QList>
#include <QObject>
#include <QPointer>
#include <QWidget>

#include <functional>

namespace zamo {

class WindowTips : public QObject {
    Q_OBJECT
public:
    // Watches the windows of the application other than `mainWindow`, whose
    // tip line `clearTip` puts back to its plain text.
    WindowTips(QWidget* mainWindow, std::function<void()> clearTip);
    ~WindowTips() override;

    // To be told of every tip the tip line shows.
    void Written();
    // The tip just written is the main window's own (a run's closing line and
    // what follows it): no window open now or opening next takes it along
    // when it closes.
    void Keep() {
        owner_ = nullptr;
        fresh_ = false;
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    bool Counts(const QWidget* window) const;

    QWidget* main_;
    std::function<void()> clearTip_;
    QList<QPointer<QWidget>> open_;  // the windows open now, the latest last
    QPointer<QWidget> owner_;        // the window the tip line's text belongs to
    // The tip was written during this turn of the event loop, with no window
    // open: a window that opens before the turn ends was announced by it.
    bool fresh_ = false;
    quint64 written_ = 0;
};

}  // namespace zamo
