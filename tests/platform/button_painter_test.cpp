/*
 * Checks the custom button painter pixel by pixel, both on its own and through live widgets.
 * Render paints one look into a magenta-filled image so untouched pixels stand out. The helpers
 * then compare rows, frames and caption ink against colour schemes written out independently. The
 * first slots call PaintButton directly: the choice of look, the six gradient bands and their
 * rounding, frame and corners, caption placement, and staying inside the rectangle. The later
 * slots install the painter on a window and grab real QPushButtons. They check enabled state,
 * focus, press and check states, children added later, and widening for long captions.
 */
#include <QDialog>
#include <QFrame>
#include <QImage>
#include <QPainter>
#include <QPushButton>
#include <QSignalSpy>
#include <QtTest>

#include <cmath>

#include "platform/button_painter.h"

using zamo::ButtonLook;

namespace {

// The colour schemes, written out here independently of the painter's table.
struct Expected {
    // Six horizontal bands fill the inner area from top to bottom.
    QRgb bands[6];
    QRgb border;
    // The one-pixel frame just inside the border; it also fills the diagonal pixel next to each
    // corner.
    QRgb innerFrame;
    QRgb innerRing;   // 0: none
    QRgb bottomLine;  // 0: none
    // Caption colour, matched exactly because CrispFont draws without antialiasing.
    QRgb caption;
};

Expected ExpectedFor(ButtonLook look) {
    switch (look) {
    case ButtonLook::Normal:
        return {{qRgb(242, 242, 242), qRgb(240, 240, 240), qRgb(236, 236, 236), qRgb(219, 219, 219),
                 qRgb(216, 216, 216), qRgb(209, 209, 209)},
                qRgb(112, 112, 112), qRgb(252, 252, 252), 0, 0, qRgb(0, 0, 0)};
    case ButtonLook::Pressed:
        return {{qRgb(225, 242, 251), qRgb(216, 238, 250), qRgb(201, 231, 247), qRgb(152, 209, 239),
                 qRgb(140, 202, 235), qRgb(127, 194, 229)},
                qRgb(44, 98, 139), qRgb(186, 203, 213), 0, qRgb(104, 178, 218), qRgb(0, 0, 0)};
    case ButtonLook::Focused:
        return {{qRgb(238, 243, 245), qRgb(235, 240, 242), qRgb(233, 238, 241), qRgb(213, 223, 229),
                 qRgb(208, 220, 227), qRgb(202, 215, 222)},
                qRgb(60, 127, 177), qRgb(64, 215, 252), qRgb(210, 238, 246), 0, qRgb(0, 0, 0)};
    case ButtonLook::Disabled: {
        const QRgb fill = qRgb(244, 244, 244);
        return {{fill, fill, fill, fill, fill, fill}, qRgb(173, 178, 181), qRgb(252, 252, 252), 0, 0,
                qRgb(131, 131, 131)};
    }
    }
    // Reached only for a value outside the enum; every field is then zero.
    return {};
}

const char* Name(ButtonLook look) {
    switch (look) {
    case ButtonLook::Normal: return "normal";
    case ButtonLook::Pressed: return "pressed";
    case ButtonLook::Focused: return "focused";
    case ButtonLook::Disabled: return "disabled";
    }
    return "?";
}

constexpr ButtonLook kLooks[] = {ButtonLook::Normal, ButtonLook::Pressed, ButtonLook::Focused, ButtonLook::Disabled};
// Magenta fill that marks pixels the painter has not touched.
const QRgb kSentinel = qRgb(255, 0, 255);
// Face colour handed to the painter. It shows only in the four outermost corner pixels and is
// mixed into their border neighbours.
const QColor kFace(200, 100, 50);

// The colour row y (2 <= y < h-2) of the inner area should have, away from
// the left and right edges.
QRgb ExpectedRow(ButtonLook look, int height, int y) {
    const Expected e = ExpectedFor(look);
    // A ring takes both rows 2 and h-3, while a bottom line takes only row h-3. Every other row
    // falls to the bands.
    if (e.innerRing && (y == 2 || y == height - 3)) return e.innerRing;
    if (e.bottomLine && y == height - 3) return e.bottomLine;
    // b is (h-4)/6 rounded half up, and y counts from the image top. For h = 23, b = round(3.17) =
    // 3, so row 2 is band 0, rows 3–5 band 1, and so on, with rows 15–20 in band 5.
    const int b = static_cast<int>(std::floor((height - 4) / 6.0 + 0.5));
    int band = 0;
    // band ends as the largest k up to 5 with y >= k*b, so the last band absorbs any leftover
    // rows. For h = 8, b = 1 and rows 2 to 5 land in bands 2 to 5.
    for (int k = 1; k <= 5; ++k)
        if (y >= k * b) band = k;
    return e.bands[band];
}

QString Rgb(QRgb c) {
    return QStringLiteral("(%1,%2,%3)").arg(qRed(c)).arg(qGreen(c)).arg(qBlue(c));
}

QImage Render(ButtonLook look, QSize size, const QString& caption = {}, const QFont& font = QFont(),
              QRect rect = {}) {
    if (rect.isNull()) rect = QRect(QPoint(0, 0), size);
    // RGB32 keeps colours exact for pixel comparison. The rect defaults to the whole image.
    QImage image(size, QImage::Format_RGB32);
    image.fill(kSentinel);
    QPainter painter(&image);
    zamo::PaintButton(painter, rect, look, caption, font, kFace);
    return image;
}

QFont CrispFont() {
    QFont font;
    font.setPixelSize(12);
    // Without antialiasing every glyph pixel is the caption colour itself, so InkBox can find the
    // text by exact match.
    font.setStyleStrategy(QFont::NoAntialias);
    return font;
}

// Bounding box of the pixels of colour c, or an empty rect.
QRect InkBox(const QImage& image, QRgb c) {
    // A null QRect is the identity for |=, so the box stays empty when no pixel matches.
    QRect box;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            if (image.pixel(x, y) == c) box |= QRect(x, y, 1, 1);
    return box;
}

// Checks every row of the inner area at column x against the scheme.
bool RowsMatch(const QImage& image, ButtonLook look, int x, QString* why) {
    // Rows 0, 1, h-2 and h-1 are border and inner frame, which frameAndCorners checks instead.
    for (int y = 2; y < image.height() - 2; ++y) {
        const QRgb want = ExpectedRow(look, image.height(), y);
        if (image.pixel(x, y) != want) {
            *why = QStringLiteral("%1 at x=%2 y=%3: got %4, want %5")
                       .arg(QLatin1String(Name(look)))
                       .arg(x)
                       .arg(y)
                       .arg(Rgb(image.pixel(x, y)), Rgb(want));
            return false;
        }
    }
    return true;
}

}  // namespace

class ButtonPainterTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    // Disabled overrides both other states, and pressed overrides focus, across all eight
    // combinations.
    void lookFor_data() {
        QTest::addColumn<bool>("disabled");
        QTest::addColumn<bool>("pressed");
        QTest::addColumn<bool>("focused");
        QTest::addColumn<int>("look");
        const struct {
            bool d, p, f;
            ButtonLook look;
        } rows[] = {
            {false, false, false, ButtonLook::Normal},  {false, false, true, ButtonLook::Focused},
            {false, true, false, ButtonLook::Pressed},  {false, true, true, ButtonLook::Pressed},
            {true, false, false, ButtonLook::Disabled}, {true, false, true, ButtonLook::Disabled},
            {true, true, false, ButtonLook::Disabled},  {true, true, true, ButtonLook::Disabled},
        };
        for (const auto& r : rows)
            QTest::addRow("d%d p%d f%d", r.d, r.p, r.f) << r.d << r.p << r.f << static_cast<int>(r.look);
    }
    void lookFor() {
        QFETCH(bool, disabled);
        QFETCH(bool, pressed);
        QFETCH(bool, focused);
        QFETCH(int, look);
        QCOMPARE(static_cast<int>(zamo::LookFor(disabled, pressed, focused)), look);
    }

    // Every row of the inner area, for heights where b is exact, rounds down,
    // and is exactly half (19: 2.5 -> 3, 25: 3.5 -> 4).
    void bandRows_data() {
        QTest::addColumn<int>("look");
        QTest::addColumn<QSize>("size");
        for (ButtonLook look : kLooks)
            for (int h : {23, 19, 25, 30, 22, 40, 8})
                QTest::addRow("%s 75x%d", Name(look), h) << static_cast<int>(look) << QSize(75, h);
    }
    void bandRows() {
        QFETCH(int, look);
        QFETCH(QSize, size);
        const auto l = static_cast<ButtonLook>(look);
        const QImage image = Render(l, size);
        const bool ring = l == ButtonLook::Focused;
        QString why;
        // For Focused, columns 2 and w-3 belong to the ring, so the outer sample columns move one
        // pixel inward. The middle column covers the centre.
        for (int x : {ring ? 3 : 2, size.width() / 2, size.width() - (ring ? 4 : 3)})
            QVERIFY2(RowsMatch(image, l, x, &why), qPrintable(why));
    }

    void frameAndCorners_data() {
        QTest::addColumn<int>("look");
        QTest::addColumn<QSize>("size");
        for (ButtonLook look : kLooks)
            for (QSize s : {QSize(75, 23), QSize(40, 30)})
                QTest::addRow("%s %dx%d", Name(look), s.width(), s.height()) << static_cast<int>(look) << s;
    }
    void frameAndCorners() {
        QFETCH(int, look);
        QFETCH(QSize, size);
        const auto l = static_cast<ButtonLook>(look);
        const Expected e = ExpectedFor(l);
        const QImage img = Render(l, size);
        const int w = size.width();
        const int h = size.height();

        // The border runs along rows 0 and h-1 and columns 0 and w-1, stopping two pixels short of
        // each corner.
        for (int x = 2; x <= w - 3; ++x) {
            QCOMPARE(Rgb(img.pixel(x, 0)), Rgb(e.border));
            QCOMPARE(Rgb(img.pixel(x, h - 1)), Rgb(e.border));
        }
        for (int y = 2; y <= h - 3; ++y) {
            QCOMPARE(Rgb(img.pixel(0, y)), Rgb(e.border));
            QCOMPARE(Rgb(img.pixel(w - 1, y)), Rgb(e.border));
        }
        // The inner frame covers rows 1 and h-2 and columns 1 and w-2 from end to end, including
        // the diagonal corner pixels.
        for (int x = 1; x <= w - 2; ++x) {
            QCOMPARE(Rgb(img.pixel(x, 1)), Rgb(e.innerFrame));
            QCOMPARE(Rgb(img.pixel(x, h - 2)), Rgb(e.innerFrame));
        }
        for (int y = 1; y <= h - 2; ++y) {
            QCOMPARE(Rgb(img.pixel(1, y)), Rgb(e.innerFrame));
            QCOMPARE(Rgb(img.pixel(w - 2, y)), Rgb(e.innerFrame));
        }
        // Only Focused has a ring, on columns 2 and w-3 between the rows of the inner frame.
        if (e.innerRing) {
            for (int y = 2; y <= h - 3; ++y) {
                QCOMPARE(Rgb(img.pixel(2, y)), Rgb(e.innerRing));
                QCOMPARE(Rgb(img.pixel(w - 3, y)), Rgb(e.innerRing));
            }
        }

        // Outermost corners take the face; their two border neighbours the
        // even mix of border and face.
        const QRgb face = kFace.rgb();
        // Each channel is the average rounded half up. For Normal: red (112 + 200 + 1) / 2 = 156,
        // green (112 + 100 + 1) / 2 = 106, blue (112 + 50 + 1) / 2 = 81.
        const QRgb shade = qRgb((qRed(e.border) + kFace.red() + 1) / 2, (qGreen(e.border) + kFace.green() + 1) / 2,
                                (qBlue(e.border) + kFace.blue() + 1) / 2);
        const QPoint corners[] = {{0, 0}, {w - 1, 0}, {0, h - 1}, {w - 1, h - 1}};
        for (QPoint c : corners) {
            // dx and dy step inward from whichever edge the corner sits on.
            const int dx = c.x() == 0 ? 1 : -1;
            const int dy = c.y() == 0 ? 1 : -1;
            QCOMPARE(Rgb(img.pixel(c)), Rgb(face));
            QCOMPARE(Rgb(img.pixel(c.x() + dx, c.y())), Rgb(shade));
            QCOMPARE(Rgb(img.pixel(c.x(), c.y() + dy)), Rgb(shade));
            QCOMPARE(Rgb(img.pixel(c.x() + dx, c.y() + dy)), Rgb(e.innerFrame));
        }
    }

    // The caption in the scheme's colour, centred both ways; no other
    // scheme's caption colour in it.
    void caption_data() {
        QTest::addColumn<int>("look");
        for (ButtonLook look : kLooks) QTest::addRow("%s", Name(look)) << static_cast<int>(look);
    }
    void caption() {
        QFETCH(int, look);
        const auto l = static_cast<ButtonLook>(look);
        const QSize size(75, 23);
        const QImage img = Render(l, size, QStringLiteral("确定"), CrispFont());
        const QRect ink = InkBox(img, ExpectedFor(l).caption);
        // At least 15 by 8 pixels of ink shows that both glyphs were drawn, not clipped down to a
        // few pixels.
        QVERIFY2(ink.width() >= 15 && ink.height() >= 8, qPrintable(QStringLiteral("ink %1x%2").arg(ink.width()).arg(ink.height())));
        // The ink must centre within 2 pixels of column 37 and within 2.5 pixels of row 11, the
        // midpoints of a 75 by 23 button.
        QVERIFY2(std::abs(ink.center().x() - (size.width() - 1) / 2.0) <= 2.0, qPrintable(QString::number(ink.center().x())));
        QVERIFY2(std::abs(ink.center().y() - (size.height() - 1) / 2.0) <= 2.5, qPrintable(QString::number(ink.center().y())));
        // The other caption colour must be absent, so a wrong look cannot pass on a partial match.
        if (l == ButtonLook::Disabled) QVERIFY(InkBox(img, qRgb(0, 0, 0)).isEmpty());
        else QVERIFY(InkBox(img, qRgb(131, 131, 131)).isEmpty());
    }

    // Painting stays inside the rectangle, wherever it lies and however small
    // it is, and leaves the painter's state as it was.
    void staysInside_data() {
        QTest::addColumn<QRect>("rect");
        // Rectangles run from 0x0 up to a full button, all offset from the origin, so any pixel
        // drawn at a fixed position or past an edge lands outside.
        for (QRect r : {QRect(5, 7, 75, 23), QRect(3, 2, 1, 1), QRect(3, 2, 2, 2), QRect(3, 2, 3, 5),
                        QRect(3, 2, 6, 4), QRect(3, 2, 10, 6), QRect(3, 2, 0, 0)})
            QTest::addRow("%dx%d", r.width(), r.height()) << r;
    }
    void staysInside() {
        QFETCH(QRect, rect);
        for (ButtonLook look : kLooks) {
            QImage img(90, 40, QImage::Format_RGB32);
            img.fill(kSentinel);
            QPainter painter(&img);
            // The pen and font set here must still be in place after painting, so the painter has
            // to restore whatever it changes.
            painter.setPen(QColor(1, 2, 3));
            painter.setFont(CrispFont());
            // A long caption in a small rect checks that the text is confined too, not only the
            // frame.
            zamo::PaintButton(painter, rect, look, QStringLiteral("添加文件夹内全部图片"), QFont(), kFace);
            QCOMPARE(painter.pen().color(), QColor(1, 2, 3));
            QCOMPARE(painter.font().pixelSize(), 12);
            painter.end();
            for (int y = 0; y < img.height(); ++y)
                for (int x = 0; x < img.width(); ++x)
                    if (!rect.contains(x, y) && img.pixel(x, y) != kSentinel)
                        QFAIL(qPrintable(QStringLiteral("%1 painted outside at %2,%3").arg(QLatin1String(Name(look))).arg(x).arg(y)));
        }
        // Only for the full-size rect: painting at an offset must give the same pixels as painting
        // at the origin.
        if (rect.width() == 75) {
            const QImage img = Render(ButtonLook::Normal, {90, 40}, {}, QFont(), rect);
            const QImage alone = Render(ButtonLook::Normal, rect.size());
            QCOMPARE(img.copy(rect), alone);
        }
    }

    // A real window: its buttons paint the Normal bands, the Disabled fill once
    // disabled (also through a disabled parent), and the face corners from
    // the button's palette.
    void paintsButtonsOfTheWindow() {
        QWidget window;
        window.resize(200, 120);
        auto* ok = new QPushButton(QStringLiteral("确定"), &window);
        ok->setGeometry(10, 10, 75, 23);
        // Installed after the button exists, so the painter must pick up children that are already
        // there.
        zamo::InstallButtonPainter(&window);

        QString why;
        QImage img = ok->grab().toImage();
        QCOMPARE(img.size(), QSize(75, 23));
        // Column 4 is clear of frame and ring for every look.
        QVERIFY2(RowsMatch(img, ButtonLook::Normal, 4, &why), qPrintable(why));
        // Pixel (0, 11) sits on the left border, which is 112 grey when normal and 173,178,181
        // when disabled.
        QCOMPARE(Rgb(img.pixel(0, 11)), Rgb(qRgb(112, 112, 112)));
        // The corner takes the face from the button's own palette, not from a fixed colour.
        QCOMPARE(Rgb(img.pixel(0, 0)), Rgb(ok->palette().color(QPalette::Button).rgb()));

        ok->setEnabled(false);
        img = ok->grab().toImage();
        QVERIFY2(RowsMatch(img, ButtonLook::Disabled, 4, &why), qPrintable(why));
        QCOMPARE(Rgb(img.pixel(0, 11)), Rgb(qRgb(173, 178, 181)));

        ok->setEnabled(true);
        // The button itself is enabled again, so only the parent's state can make it paint as
        // disabled.
        window.setEnabled(false);
        QVERIFY2(RowsMatch(ok->grab().toImage(), ButtonLook::Disabled, 4, &why), qPrintable(why));
    }

    // Buttons created later, inside new containers, or moved in from outside
    // are painted; buttons of a dialog that only has the window as parent are not.
    void followsTheWindowsChildren() {
        QWidget window;
        window.resize(300, 200);
        zamo::InstallButtonPainter(&window);

        auto* frame = new QFrame(&window);
        auto* inner = new QFrame(frame);
        auto* later = new QPushButton(QStringLiteral("后加"), inner);
        later->setGeometry(0, 0, 75, 23);

        QWidget outside;
        auto* box = new QFrame(&outside);
        auto* moved = new QPushButton(QStringLiteral("移入"), box);
        moved->setGeometry(0, 0, 75, 23);
        // Reparenting the container brings its button into the window after installation.
        box->setParent(&window);

        QString why;
        QVERIFY2(RowsMatch(later->grab().toImage(), ButtonLook::Normal, 4, &why), qPrintable(why));
        QVERIFY2(RowsMatch(moved->grab().toImage(), ButtonLook::Normal, 4, &why), qPrintable(why));

        // The dialog is a separate window even with the window as its parent. Its buttons must
        // match those of an unrelated dialog exactly, so they are expected not to be painted.
        QDialog dialog(&window);
        auto* own = new QPushButton(QStringLiteral("取消"), &dialog);
        own->setGeometry(0, 0, 75, 23);
        QWidget other;
        QDialog reference(&other);
        auto* plain = new QPushButton(QStringLiteral("取消"), &reference);
        plain->setGeometry(0, 0, 75, 23);
        const QImage ownImage = own->grab().toImage();
        QCOMPARE(ownImage, plain->grab().toImage());
        QVERIFY(!RowsMatch(ownImage, ButtonLook::Normal, 4, &why));

        // Installing on the dialog itself then paints its buttons.
        zamo::InstallButtonPainter(&dialog);
        QVERIFY2(RowsMatch(own->grab().toImage(), ButtonLook::Normal, 4, &why), qPrintable(why));
    }

    // Focus and a held Space key show through the real button state, and the
    // keyboard still clicks.
    void focusPressAndKeyboard() {
        QWidget window;
        window.resize(200, 120);
        auto* first = new QPushButton(QStringLiteral("确定"), &window);
        first->setGeometry(10, 10, 75, 23);
        auto* second = new QPushButton(QStringLiteral("取消"), &window);
        second->setGeometry(100, 10, 75, 23);
        zamo::InstallButtonPainter(&window);
        window.show();
        window.activateWindow();
        // Focus takes effect only in an active window, so the test waits for activation before
        // setting it.
        QVERIFY(QTest::qWaitForWindowActive(&window));
        second->setFocus();
        QVERIFY(second->hasFocus());

        QString why;
        QImage img = second->grab().toImage();
        QVERIFY2(RowsMatch(img, ButtonLook::Focused, 4, &why), qPrintable(why));
        // Pixel (1, 11) is on the inner frame, which turns 64,215,252 when focused.
        QCOMPARE(Rgb(img.pixel(1, 11)), Rgb(qRgb(64, 215, 252)));
        QVERIFY2(RowsMatch(first->grab().toImage(), ButtonLook::Normal, 4, &why), qPrintable(why));

        QSignalSpy clicks(second, &QPushButton::clicked);
        // While Space is held the button is down, so the grab shows Pressed with the darker
        // 44,98,139 border.
        QTest::keyPress(second, Qt::Key_Space);
        img = second->grab().toImage();
        QVERIFY2(RowsMatch(img, ButtonLook::Pressed, 4, &why), qPrintable(why));
        QCOMPARE(Rgb(img.pixel(0, 11)), Rgb(qRgb(44, 98, 139)));
        QTest::keyRelease(second, Qt::Key_Space);
        // Releasing Space completes exactly one click.
        QCOMPARE(clicks.count(), 1);

        // Tab from the second of two buttons wraps focus to the first. Clicking the first must not
        // count for the second.
        QTest::keyClick(second, Qt::Key_Tab);
        QVERIFY(first->hasFocus());
        QSignalSpy firstClicks(first, &QPushButton::clicked);
        QTest::keyClick(first, Qt::Key_Space);
        QCOMPARE(firstClicks.count(), 1);
        QCOMPARE(clicks.count(), 1);

        // A checked button paints as pressed even with no key held.
        second->setCheckable(true);
        second->setChecked(true);
        QVERIFY2(RowsMatch(second->grab().toImage(), ButtonLook::Pressed, 4, &why), qPrintable(why));
    }

    // A caption wider than its button grows the button instead of being cut,
    // both at first show and when the caption changes while shown; a caption
    // that fits leaves the size alone.
    void captionIsNeverCutOff() {
        QWidget window;
        window.resize(400, 200);
        auto* fits = new QPushButton(QStringLiteral("确定"), &window);
        fits->setGeometry(10, 10, 75, 23);
        auto* narrow = new QPushButton(QStringLiteral("添加文件夹内全部图片"), &window);
        narrow->setGeometry(10, 50, 40, 23);
        zamo::InstallButtonPainter(&window);
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));

        // Width needed to fit the caption: its advance in the button's own font plus 10 pixels.
        auto needed = [](const QPushButton* b) {
            return b->fontMetrics().horizontalAdvance(b->text()) + 10;
        };
        QCOMPARE(fits->size(), QSize(75, 23));
        // A caption that fits leaves both the size and the minimum size untouched.
        QCOMPARE(fits->minimumSize(), QSize(0, 0));
        QVERIFY2(narrow->width() >= needed(narrow), qPrintable(QString::number(narrow->width())));
        // Widening keeps the button's position.
        QCOMPARE(narrow->pos(), QPoint(10, 50));

        fits->setText(QStringLiteral("全屏浏览原始图全屏浏览处理图"));
        // The resize after a text change may arrive through the event loop, so the check retries
        // until it holds or times out.
        QTRY_VERIFY2(fits->width() >= needed(fits), qPrintable(QString::number(fits->width())));
        QCOMPARE(fits->height(), 23);
    }
};

QTEST_MAIN(ButtonPainterTest)
#include "button_painter_test.moc"
