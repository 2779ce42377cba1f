// The viewer's arithmetic as tables: fitting, panning, the interval answer,
// the slideshow's ticks and the thumbnail pages.

#include <QTest>

#include "viewer/viewer_rules.h"

using namespace zamo;

class ViewerRulesTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void showAll_data() {
        QTest::addColumn<QSize>("picture");
        QTest::addColumn<QRect>("expected");
        QTest::addColumn<bool>("fitted");
        // Scaled by 1024/4000 = 0.256 to 1024 x 256, then centred vertically at (768 - 256)/2 =
        // 256.
        QTest::newRow("wide, larger") << QSize(4000, 1000) << QRect(0, 256, 1024, 256) << true;
        // Never enlarged; centred at (1024 - 500)/2 = 262 and (768 - 400)/2 = 184, with fitted
        // false.
        QTest::newRow("smaller") << QSize(500, 400) << QRect(262, 184, 500, 400) << false;
        // Scaled by 768/2000 = 0.384 to 384 x 768, then centred at (1024 - 384)/2 = 320.
        QTest::newRow("tall, larger") << QSize(1000, 2000) << QRect(320, 0, 384, 768) << true;
        // A picture exactly the screen's size needs no scaling, so fitted stays false.
        QTest::newRow("the screen's size") << QSize(1024, 768) << QRect(0, 0, 1024, 768) << false;
        // The centring halves round down: (1024 - 1)/2 = 511.5 becomes 511, and 383.5 becomes 383.
        QTest::newRow("one pixel") << QSize(1, 1) << QRect(511, 383, 1, 1) << false;
        // The width scales by 1024/5000, so the height of 1 would shrink to about 0.2; it is still
        // laid out one pixel high.
        QTest::newRow("a line wider than the screen") << QSize(5000, 1) << QRect(0, 383, 1024, 1) << true;
    }
    void showAll() {
        QFETCH(QSize, picture);
        QFETCH(QRect, expected);
        QFETCH(bool, fitted);
        const PictureLayout layout = ShowAllLayout(picture, QSize(1024, 768));
        QCOMPARE(layout.rect, expected);
        QCOMPARE(layout.fitted, fitted);
    }

    void originalSize_data() {
        QTest::addColumn<QSize>("picture");
        QTest::addColumn<QRect>("expected");
        // Each axis larger than the screen starts at 0, and each smaller axis is centred.
        QTest::newRow("larger both ways") << QSize(2000, 1000) << QRect(0, 0, 2000, 1000);
        // Only the height fits, so y is (768 - 400)/2 = 184 while x stays 0.
        QTest::newRow("wider, lower") << QSize(2000, 400) << QRect(0, 184, 2000, 400);
        QTest::newRow("narrower, higher") << QSize(500, 1000) << QRect(262, 0, 500, 1000);
        QTest::newRow("smaller") << QSize(500, 400) << QRect(262, 184, 500, 400);
    }
    void originalSize() {
        QFETCH(QSize, picture);
        QFETCH(QRect, expected);
        QCOMPARE(OriginalSizeLayout(picture, QSize(1024, 768)).rect, expected);
    }

    void panning_data() {
        QTest::addColumn<QRect>("from");
        QTest::addColumn<QPoint>("step");
        QTest::addColumn<QPoint>("to");
        // A picture 2000 wide on a 1024 screen may sit at any x from 1024 - 2000 = -976 up to 0.
        QTest::newRow("left while the right edge overhangs") << QRect(0, 0, 2000, 1000) << QPoint(-100, 0) << QPoint(-100, 0);
        // -950 - 100 = -1050 is past -976, so the move stops where the right edge meets the
        // screen's.
        QTest::newRow("left stops at the right edge") << QRect(-950, 0, 2000, 1000) << QPoint(-100, 0) << QPoint(-976, 0);
        QTest::newRow("left at the right edge") << QRect(-976, 0, 2000, 1000) << QPoint(-5, 0) << QPoint(-976, 0);
        QTest::newRow("right at the left edge") << QRect(0, 0, 2000, 1000) << QPoint(50, 0) << QPoint(0, 0);
        QTest::newRow("right stops at the left edge") << QRect(-30, 0, 2000, 1000) << QPoint(50, 0) << QPoint(0, 0);
        // With a height of 1000 the lowest y is 768 - 1000 = -232, so the step of -300 stops
        // there.
        QTest::newRow("up stops at the bottom edge") << QRect(0, 0, 2000, 1000) << QPoint(0, -300) << QPoint(0, -232);
        QTest::newRow("down stops at the top edge") << QRect(0, -100, 2000, 1000) << QPoint(0, 150) << QPoint(0, 0);
        // -100 - 20 = -120 and -100 + 30 = -70; both lie within their ranges, so both steps apply
        // whole.
        QTest::newRow("both axes") << QRect(-100, -100, 2000, 1000) << QPoint(-20, 30) << QPoint(-120, -70);
        // The height of 400 fits the screen, so y keeps its centred 184 while x moves.
        QTest::newRow("wider only: no vertical move") << QRect(0, 184, 2000, 400) << QPoint(-50, -50) << QPoint(-50, 184);
        QTest::newRow("smaller than the screen") << QRect(262, 184, 500, 400) << QPoint(-50, -50) << QPoint(262, 184);
    }
    void panning() {
        QFETCH(QRect, from);
        QFETCH(QPoint, step);
        QFETCH(QPoint, to);
        const QRect moved = PanBy(from, QSize(1024, 768), step.x(), step.y());
        QCOMPARE(moved.topLeft(), to);
        // Panning only moves the rectangle; it never changes its size.
        QCOMPARE(moved.size(), from.size());
    }

    // + and - on a 1024 x 768 screen: the point at the screen's centre stays
    // put, edges never uncover background, the natural size is a stop.
    void zoom_data() {
        QTest::addColumn<QRect>("from");
        QTest::addColumn<QSize>("natural");
        QTest::addColumn<bool>("in");
        QTest::addColumn<QRect>("to");
        QTest::newRow("in from the natural size")
            << QRect(112, 84, 800, 600) << QSize(800, 600) << true << QRect(12, 9, 1000, 750);
        QTest::newRow("out from the natural size")
            << QRect(112, 84, 800, 600) << QSize(800, 600) << false << QRect(192, 144, 640, 480);
        QTest::newRow("in from fitted: wider than the screen, kept centred across")
            << QRect(0, 256, 1024, 256) << QSize(4000, 1000) << true << QRect(-128, 224, 1280, 320);
        QTest::newRow("a step across the natural size stops at it")
            << QRect(152, 114, 720, 540) << QSize(800, 600) << true << QRect(112, 84, 800, 600);
        QTest::newRow("the largest zoom stays")
            << QRect(-288, -16, 1600, 800) << QSize(100, 50) << true << QRect(-288, -16, 1600, 800);
        QTest::newRow("the smallest zoom stays")
            << QRect(507, 379, 10, 10) << QSize(160, 160) << false << QRect(507, 379, 10, 10);
        QTest::newRow("out at the right edge keeps the edge")
            << QRect(-976, 0, 2000, 1000) << QSize(2000, 1000) << false << QRect(-576, 0, 1600, 800);
    }
    void zoom() {
        QFETCH(QRect, from);
        QFETCH(QSize, natural);
        QFETCH(bool, in);
        QFETCH(QRect, to);
        QCOMPARE(ZoomLayout(from, natural, QSize(1024, 768), in ? kZoomStep : 1 / kZoomStep), to);
    }

    void intervalAnswer_data() {
        QTest::addColumn<QString>("answer");
        QTest::addColumn<bool>("cancelled");
        QTest::addColumn<int>("expected");
        QTest::newRow("2.9") << "2.9" << false << 2;
        // 0, negatives, words, an empty answer and 31 all fall back to the given 3. The next rows
        // show 30 is accepted and 31 is not.
        QTest::newRow("0") << "0" << false << 3;
        QTest::newRow("-1") << "-1" << false << 3;
        QTest::newRow("abc") << "abc" << false << 3;
        QTest::newRow("empty") << "" << false << 3;
        QTest::newRow("31") << "31" << false << 3;
        QTest::newRow("30") << "30" << false << 30;
        // 0.5 would cut down to 0, which is out of range, so it falls back to 3.
        QTest::newRow("0.5") << "0.5" << false << 3;
        // Spaces around the number are ignored.
        QTest::newRow("spaces around 5") << " 5 " << false << 5;
        QTest::newRow("not a finite number") << "inf" << false << 3;
        QTest::newRow("cancelled") << "7" << true << 3;
    }
    void intervalAnswer() {
        QFETCH(QString, answer);
        QFETCH(bool, cancelled);
        QFETCH(int, expected);
        // nullopt stands for a cancelled dialog. A cancelled "7" still gives the fallback 3.
        const std::optional<QString> given = cancelled ? std::nullopt : std::optional<QString>(answer);
        QCOMPARE(SlideIntervalAnswer(given, 3), expected);
    }

    void slideTicks() {
        // Whatever picture was on screen (say the fifth), the first tick shows entry 0.
        SlideTicks ticks;
        QList<int> shown;
        // A fresh SlideTicks starts at entry 0 and wraps after the last of three: 0, 1, 2, 0, 1,
        // 2, 0.
        for (int i = 0; i < 7; ++i) shown << ticks.Next(3).value();
        QCOMPARE(shown, (QList<int>{0, 1, 2, 0, 1, 2, 0}));
        // The list shrank under the slideshow: the tick stays inside it.
        QCOMPARE(ticks.Next(10), std::optional<int>(1));
        QCOMPARE(ticks.Next(1), std::optional<int>(0));
        // An empty list stops the slideshow.
        QCOMPARE(ticks.Peek(0), std::nullopt);
        QCOMPARE(ticks.Next(0), std::nullopt);
    }

    void thumbPages_data() {
        QTest::addColumn<int>("count");
        QTest::addColumn<int>("page");
        QTest::addColumn<int>("first");
        QTest::addColumn<int>("last");
        QTest::addColumn<bool>("back");
        QTest::addColumn<bool>("on");
        QTest::newRow("10, page 0") << 10 << 0 << 0 << 9 << false << false;
        QTest::newRow("56, page 0") << 56 << 0 << 0 << 55 << false << false;
        // Pages hold 56 entries, entries 0 to 55, so a 57th entry enables going on.
        QTest::newRow("57, page 0") << 57 << 0 << 0 << 55 << false << true;
        QTest::newRow("57, page 1") << 57 << 1 << 56 << 56 << true << false;
        QTest::newRow("120, page 0") << 120 << 0 << 0 << 55 << false << true;
        QTest::newRow("120, page 1") << 120 << 1 << 56 << 111 << true << true;
        QTest::newRow("120, page 2") << 120 << 2 << 112 << 119 << true << false;
        // A page past the end is clamped to the last one, page 2 with entries 112 to 119.
        QTest::newRow("120, past the end") << 120 << 5 << 112 << 119 << true << false;
        // Removing the one picture of the last page falls back to the page before.
        QTest::newRow("57 less one, page 1") << 56 << 1 << 0 << 55 << false << false;
        // With no entries, last is -1, so first to last covers nothing and both directions stay
        // off.
        QTest::newRow("empty") << 0 << 0 << 0 << -1 << false << false;
    }
    void thumbPages() {
        QFETCH(int, count);
        QFETCH(int, page);
        QFETCH(int, first);
        QFETCH(int, last);
        QFETCH(bool, back);
        QFETCH(bool, on);
        const ThumbPage p = ThumbPageOf(page, count);
        QCOMPARE(p.first, first);
        QCOMPARE(p.last, last);
        QCOMPARE(p.canGoBack, back);
        QCOMPARE(p.canGoOn, on);
    }

    void thumbCellOpensItsEntry() {
        // Cell 3 on page 1 is entry 59.
        QCOMPARE(ThumbPageOf(1, 120).first + 3, 59);
    }

    void thumbPlacement_data() {
        QTest::addColumn<int>("screenWidth");
        QTest::addColumn<int>("cell");
        QTest::addColumn<QRect>("expected");
        // Rows are 104 pixels apart (2, 106, 210, ..., 626), and a 1024 screen holds 8 cells a
        // row, so cell 55 ends row 6.
        QTest::newRow("1024: cell 0") << 1024 << 0 << QRect(2, 2, 125, 102);
        QTest::newRow("1024: cell 7 ends the first row") << 1024 << 7 << QRect(894, 2, 125, 102);
        QTest::newRow("1024: cell 9 in the second row") << 1024 << 9 << QRect(130, 106, 125, 102);
        QTest::newRow("1024: cell 55, the last") << 1024 << 55 << QRect(894, 626, 125, 102);
        QTest::newRow("800: six a row, cell 6 opens row 2") << 800 << 6 << QRect(2, 106, 125, 102);
        // A screen narrower than one cell still takes one cell a row, so cell 2 is in the third
        // row at y = 210.
        QTest::newRow("100: one a row") << 100 << 2 << QRect(2, 210, 125, 102);
    }
    void thumbPlacement() {
        QFETCH(int, screenWidth);
        QFETCH(int, cell);
        QFETCH(QRect, expected);
        QCOMPARE(ThumbCellRect(cell, screenWidth), expected);
        // The right edge stays inside the screen, or inside 127 when the screen is narrower. At
        // width 100, right() = 2 + 125 - 1 = 126.
        QVERIFY(ThumbCellRect(cell, screenWidth).right() < std::max(screenWidth, 127));
    }
};

QTEST_GUILESS_MAIN(ViewerRulesTest)
#include "viewer_rules_test.moc"
