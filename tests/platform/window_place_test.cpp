// A window hidden and shown again comes back where it stood, normal or
// maximised, even when something moved it while it was hidden (as a window
// manager placing it anew does).

#include <QWidget>
#include <QtTest>

#include "platform/window_place.h"

using namespace zamo;

class WindowPlaceTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void comesBackWhereItStood_data() {
        QTest::addColumn<bool>("maximised");
        QTest::newRow("normal") << false;
        QTest::newRow("maximised") << true;
    }
    void comesBackWhereItStood() {
        QFETCH(bool, maximised);
        QWidget window;
        window.setGeometry(211, 143, 400, 300);
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        if (maximised) {
            window.showMaximized();
            QTRY_VERIFY(window.isMaximized());
        }
        const QRect normal(211, 143, 400, 300);
        const WindowPlace place = WindowPlace::Of(window);
        window.hide();
        window.showNormal();
        window.hide();
        window.setGeometry(0, 0, 300, 200);  // placed anew while hidden

        place.ShowAgain(window);
        QVERIFY(window.isVisible());
        QCOMPARE(window.isMaximized(), maximised);
        if (maximised) window.showNormal();
        QTRY_COMPARE(window.geometry(), normal);
    }
};

QTEST_MAIN(WindowPlaceTest)
#include "window_place_test.moc"
