/*
 * Tests the numbered skins. It checks which numbers exist and that each skin's style sheet parses
 * without complaint from Qt. Each skin must recolour panels marked with kSkinPanelProperty, leave
 * the painted bands of owner-drawn buttons as they are, and differ from every other skin.
 * ParseWarnings catches parse messages through Qt's message handler, SkinnedWindow builds a window
 * with typical widgets, and ButtonShowsNormalBands reads a button's pixels row by row. An unknown
 * number gives no sheet and leaves the current skin in force.
 */
#include <QFrame>
#include <QGroupBox>
#include <QLabel>
#include <QMainWindow>
#include <QMenuBar>
#include <QPushButton>
#include <QSet>
#include <QStatusBar>
#include <QtTest>

#include "platform/button_painter.h"
#include "platform/skins.h"

namespace {

// Collects Qt's style sheet parse complaints while alive, passing every
// message on to the handler that was there before.
class ParseWarnings {
public:
    // Installing returns the handler that was in place before; Handle forwards to it and the
    // destructor restores it.
    ParseWarnings() { previous_ = qInstallMessageHandler(&ParseWarnings::Handle); }
    ~ParseWarnings() { qInstallMessageHandler(previous_); }
    static QStringList& Seen() {
        // A function-local static, so that the static Handle can reach it. It outlives every
        // ParseWarnings, so each test clears it before checking.
        static QStringList seen;
        return seen;
    }

private:
    static void Handle(QtMsgType type, const QMessageLogContext& context, const QString& message) {
        // Only parse failures are recorded; every message, recorded or not, still goes on to the
        // earlier handler.
        if (message.contains(QLatin1String("Could not parse"))) Seen().append(message);
        if (previous_) previous_(type, context, message);
    }
    // Static because a Qt message handler is a plain function pointer, with no object to keep
    // state in.
    static inline QtMessageHandler previous_ = nullptr;
};

// A small main window with the kinds of widgets a skin styles, and one
// owner-drawn button on a panel.
struct SkinnedWindow {
    QMainWindow window;
    QFrame* panel;
    QPushButton* button;

    SkinnedWindow() {
        window.resize(320, 200);
        window.menuBar()->addMenu(QStringLiteral("文件(&F)"))->addAction(QStringLiteral("退    出"));
        window.statusBar()->showMessage(QStringLiteral("就绪。"));
        auto* client = new QWidget(&window);
        window.setCentralWidget(client);
        panel = new QFrame(client);
        // The property marks this frame as a panel that the skins colour; PanelColour reads it.
        panel->setProperty(zamo::kSkinPanelProperty, true);
        panel->setGeometry(0, 0, 160, 100);
        button = new QPushButton(QStringLiteral("开始处理"), panel);
        button->setGeometry(10, 60, 75, 23);
        auto* group = new QGroupBox(QStringLiteral("位置"), client);
        group->setGeometry(170, 0, 140, 100);
        new QLabel(QStringLiteral("宽度:"), group);
        // Installed on the whole window, so the button below gets the owner-drawn look that
        // ButtonShowsNormalBands checks.
        zamo::InstallButtonPainter(&window);
    }

    // The panel's colour a few rows below its top edge, in the middle.
    QRgb PanelColour() { return panel->grab().toImage().pixel(80, 10); }
};

// True when column 4 of the button shows six bands, from light to dark, over rows 2 to 20,
// matching the painter's normal state.
bool ButtonShowsNormalBands(QPushButton* button) {
    const QImage img = button->grab().toImage();
    const QRgb bands[6] = {qRgb(242, 242, 242), qRgb(240, 240, 240), qRgb(236, 236, 236),
                           qRgb(219, 219, 219), qRgb(216, 216, 216), qRgb(209, 209, 209)};
    const int b = 3;  // (23 - 4) / 6 rounded half up
    for (int y = 2; y < 21; ++y)
        if (img.pixel(4, y) != bands[std::min(y / b, 5)]) return false;
    return true;
}

}  // namespace

class SkinsTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void numbers() {
        // The order of the list counts as well, and everySkin_data names its rows from it.
        QCOMPARE(zamo::SkinNumbers(), (QList<int>{2, 5, 8, 11, 12, 13, 16}));
        QVERIFY(zamo::SkinNumbers().contains(zamo::kDefaultSkin));
        QCOMPARE(zamo::kDefaultSkin, 16);
    }

    // The parse check itself must be able to fail.
    void brokenSheetIsNoticed() {
        ParseWarnings warnings;
        ParseWarnings::Seen().clear();
        SkinnedWindow w;
        w.window.setStyleSheet(QStringLiteral("QFrame { background: "));
        // Grabbing renders the window, which makes Qt apply the sheet and report the broken
        // declaration.
        w.window.grab();
        QVERIFY(!ParseWarnings::Seen().isEmpty());
    }

    // Each skin parses cleanly, colours the panels, and leaves the owner-drawn
    // buttons' painting alone.
    void everySkin_data() {
        QTest::addColumn<int>("number");
        for (int n : zamo::SkinNumbers()) QTest::addRow("skin %d", n) << n;
    }
    void everySkin() {
        QFETCH(int, number);
        ParseWarnings warnings;
        ParseWarnings::Seen().clear();

        SkinnedWindow w;
        // The panel's colour before any skin, so the test can show that the skin changed it.
        const QRgb plain = w.PanelColour();
        const QString sheet = zamo::SkinStyleSheet(number);
        QVERIFY(!sheet.trimmed().isEmpty());
        zamo::ApplySkin(&w.window, number);
        // ApplySkin must set exactly the sheet that SkinStyleSheet returns.
        QCOMPARE(w.window.styleSheet(), sheet);
        w.window.grab();

        // On failure the collected messages are printed, one per line.
        QVERIFY2(ParseWarnings::Seen().isEmpty(), qPrintable(ParseWarnings::Seen().join(QLatin1Char('\n'))));
        QVERIFY(w.PanelColour() != plain);
        QVERIFY(ButtonShowsNormalBands(w.button));
    }

    void skinsLookDifferent() {
        QSet<QRgb> colours;
        for (int n : zamo::SkinNumbers()) {
            SkinnedWindow w;
            zamo::ApplySkin(&w.window, n);
            colours.insert(w.PanelColour());
        }
        // Seven skins must give seven distinct panel colours; any two that match shrink the set.
        QCOMPARE(colours.size(), zamo::SkinNumbers().size());
    }

    void unknownNumbers_data() {
        QTest::addColumn<int>("number");
        // Neighbours of real skin numbers (1, 3, 15, 17), along with zero, negatives and a large
        // value.
        for (int n : {0, 1, 3, 15, 17, -16, 100}) QTest::addRow("%d", n) << n;
    }
    void unknownNumbers() {
        QFETCH(int, number);
        QVERIFY(zamo::SkinStyleSheet(number).isEmpty());
        SkinnedWindow w;
        // Skin 5 goes on first, so an unknown number that changed nothing leaves skin 5's sheet
        // and colour in place.
        zamo::ApplySkin(&w.window, 5);
        const QRgb before = w.PanelColour();
        zamo::ApplySkin(&w.window, number);
        QCOMPARE(w.window.styleSheet(), zamo::SkinStyleSheet(5));
        QCOMPARE(w.PanelColour(), before);
    }
};

QTEST_MAIN(SkinsTest)
#include "skins_test.moc"
