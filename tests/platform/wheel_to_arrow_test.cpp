/*
 * Tests InstallWheelToArrow, which turns one clean notch of a vertical mouse wheel into an Up or
 * Down arrow key press with no modifiers and swallows the wheel itself. Recorder logs what reaches
 * a widget. SendWheel mimics delivery from the window system, so a test can tell whether the event
 * was taken or would climb to the parent. Modifiers, held buttons, several notches, horizontal
 * motion, partial steps and touchpad phases give no key, yet those wheels are still taken. Other
 * events pass through untouched, and installing twice still gives one key per notch.
 */
#include <QKeyEvent>
#include <QMouseEvent>
#include <QWheelEvent>
#include <QWidget>
#include <QtTest>

#include "platform/wheel_to_arrow.h"

namespace {

// Records what reaches it; takes every key it is given so nothing climbs on.
class Recorder : public QWidget {
public:
    using QWidget::QWidget;
    // Key codes in arrival order; keyModifiers holds the matching modifiers at the same index.
    QList<int> keys;
    QList<Qt::KeyboardModifiers> keyModifiers;
    int wheels = 0;
    int mousePresses = 0;

protected:
    void keyPressEvent(QKeyEvent* e) override {
        keys.append(e->key());
        keyModifiers.append(e->modifiers());
        // Accepting keeps the key from climbing to the parent Recorder, whose keys must stay
        // empty.
        e->accept();
    }
    void wheelEvent(QWheelEvent* e) override {
        ++wheels;
        e->accept();
    }
    void mousePressEvent(QMouseEvent* e) override {
        ++mousePresses;
        e->accept();
    }
};

// Whether the widget took the event, so that it would climb no further.
bool SendWheel(QWidget* to, QPoint angle, Qt::KeyboardModifiers modifiers = Qt::NoModifier,
               Qt::MouseButtons buttons = Qt::NoButton, QPoint pixels = {},
               Qt::ScrollPhase phase = Qt::NoScrollPhase) {
    const QPointF at(5, 5);
    // A wheel at (5, 5) within the widget; the final false says its direction is not inverted.
    QWheelEvent wheel(at, to->mapToGlobal(at), pixels, angle, buttons, modifiers, phase, false);
    // Delivery from the window system starts from an ignored event and hands
    // it on to the parent unless it comes back accepted.
    wheel.ignore();
    QApplication::sendEvent(to, &wheel);
    // True when the filter or the widget accepted it.
    return wheel.isAccepted();
}

}  // namespace

class WheelToArrowTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void wheelBecomesArrow_data() {
        QTest::addColumn<QPoint>("angle");
        QTest::addColumn<QPoint>("pixels");
        QTest::addColumn<int>("modifiers");
        QTest::addColumn<int>("buttons");
        QTest::addColumn<int>("phase");
        QTest::addColumn<QList<int>>("keys");
        const int none = Qt::NoModifier;
        const int noButton = Qt::NoButton;
        const int noPhase = Qt::NoScrollPhase;
        const QList<int> nothing;
        // One notch is an angle delta of 120; back (negative) maps to Down and forward to Up.
        QTest::newRow("one notch back") << QPoint(0, -120) << QPoint() << none << noButton << noPhase << QList<int>{Qt::Key_Down};
        QTest::newRow("one notch forward") << QPoint(0, 120) << QPoint() << none << noButton << noPhase << QList<int>{Qt::Key_Up};
        // A pixel delta that comes with a whole notch does not stop the conversion.
        QTest::newRow("notch with pixel delta") << QPoint(0, -120) << QPoint(0, -15) << none << noButton << noPhase << QList<int>{Qt::Key_Down};
        // Any modifier leaves the wheel without a key, so zoom or sideways scrolling with a
        // modifier is not turned into an arrow.
        QTest::newRow("ctrl back") << QPoint(0, -120) << QPoint() << int(Qt::ControlModifier) << noButton << noPhase << nothing;
        QTest::newRow("shift forward") << QPoint(0, 120) << QPoint() << int(Qt::ShiftModifier) << noButton << noPhase << nothing;
        QTest::newRow("alt back") << QPoint(0, -120) << QPoint() << int(Qt::AltModifier) << noButton << noPhase << nothing;
        QTest::newRow("left button held") << QPoint(0, -120) << QPoint() << none << int(Qt::LeftButton) << noPhase << nothing;
        // Exactly one notch converts; 240 is two notches and gives no key.
        QTest::newRow("two notches back") << QPoint(0, -240) << QPoint() << none << noButton << noPhase << nothing;
        QTest::newRow("two notches forward") << QPoint(0, 240) << QPoint() << none << noButton << noPhase << nothing;
        QTest::newRow("horizontal") << QPoint(-120, 0) << QPoint() << none << noButton << noPhase << nothing;
        QTest::newRow("diagonal") << QPoint(120, 120) << QPoint() << none << noButton << noPhase << nothing;
        // 60 is half a notch and gives no key.
        QTest::newRow("half notch") << QPoint(0, -60) << QPoint() << none << noButton << noPhase << nothing;
        // Touchpad scrolling carries a phase and small deltas; neither an update nor an end gives
        // a key.
        QTest::newRow("touchpad update") << QPoint(0, -8) << QPoint(0, -3) << none << noButton << int(Qt::ScrollUpdate) << nothing;
        QTest::newRow("touchpad end") << QPoint() << QPoint() << none << noButton << int(Qt::ScrollEnd) << nothing;
    }
    void wheelBecomesArrow() {
        QFETCH(QPoint, angle);
        QFETCH(QPoint, pixels);
        QFETCH(int, modifiers);
        QFETCH(int, buttons);
        QFETCH(int, phase);
        QFETCH(QList<int>, keys);

        Recorder parent;
        auto* target = new Recorder(&parent);
        zamo::InstallWheelToArrow(target);
        // Every row's wheel must be taken, whether or not it became a key.
        QVERIFY(SendWheel(target, angle, Qt::KeyboardModifiers(modifiers), Qt::MouseButtons(buttons), pixels,
                          Qt::ScrollPhase(phase)));

        QCOMPARE(target->keys, keys);
        // The arrow that is sent carries no modifiers, even though none were pressed to begin
        // with.
        for (Qt::KeyboardModifiers m : target->keyModifiers) QCOMPARE(m, Qt::NoModifier);
        // The wheel itself is gone: the widget never sees it.
        QCOMPARE(target->wheels, 0);
        // The arrow stays on the target and never climbs to the parent.
        QVERIFY(parent.keys.isEmpty());
    }

    void otherEventsPass() {
        Recorder target;
        zamo::InstallWheelToArrow(&target);
        QKeyEvent a(QEvent::KeyPress, Qt::Key_A, Qt::NoModifier, QStringLiteral("a"));
        // A Shift+Down key press passes untouched, modifiers included.
        QKeyEvent shiftDown(QEvent::KeyPress, Qt::Key_Down, Qt::ShiftModifier);
        QApplication::sendEvent(&target, &a);
        QApplication::sendEvent(&target, &shiftDown);
        QTest::mousePress(&target, Qt::LeftButton);
        QCOMPARE(target.keys, (QList<int>{Qt::Key_A, Qt::Key_Down}));
        QCOMPARE(target.keyModifiers.last(), Qt::ShiftModifier);
        QCOMPARE(target.mousePresses, 1);

        Recorder unfiltered;
        // Without the filter the wheel reaches the widget's own handler, and no key is made.
        QVERIFY(SendWheel(&unfiltered, {0, -120}));
        QCOMPARE(unfiltered.wheels, 1);
        QVERIFY(unfiltered.keys.isEmpty());
    }

    void installingTwiceSendsOneKey() {
        Recorder target;
        zamo::InstallWheelToArrow(&target);
        zamo::InstallWheelToArrow(&target);
        // Installing twice must not double the conversion: one notch gives one Down.
        SendWheel(&target, {0, -120});
        QCOMPARE(target.keys, QList<int>{Qt::Key_Down});
    }
};

QTEST_MAIN(WheelToArrowTest)
#include "wheel_to_arrow_test.moc"
