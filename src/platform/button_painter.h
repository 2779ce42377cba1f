#pragma once
// The program's own glossy command buttons.
//
// Every QPushButton of a window that carries the painter is drawn here from one
// of four fixed colour schemes instead of by the widget style. Only painting is
// taken over: clicking, Space, Enter, focus and mnemonics stay the button's own.
//
// Geometry of one button of width w and height h (x and y from the button's
// top-left pixel):
//  - Bands: the inner area x in [2, w-2), y in [2, h-2) is filled in six
//    horizontal bands. With b = (h - 4) / 6 rounded half up, the bands are
//    [2, b), [b, 2b), [2b, 3b), [3b, 4b), [4b, 5b) and [5b, h-2) (empty ones
//    are skipped). The disabled scheme is one fill.
//  - Border: the outermost ring of pixels in the border colour.
//  - Corners: the four outermost corner pixels take the face colour (the
//    colour behind the button), and the two border pixels next to each of them
//    the even mix of border and face, so the corners read as rounded.
//  - Inner frame: the ring 1 px in (x = 1, x = w-2, y = 1, y = h-2).
//    Pressed adds its bottom line on the row just inside that frame
//    (y = h-3, x in [2, w-2)). Focused draws the inner frame as its outer ring
//    and its second ring 2 px in (x = 2, x = w-3, y = 2, y = h-3), over the bands.
//  - Caption: one line, centred horizontally and vertically over the whole
//    button; an ampersand marks a mnemonic as in the button's text.

#include <QColor>
#include <QRect>
#include <QString>

#include <array>
#include <optional>

class QFont;
class QPainter;
class QWidget;

namespace zamo {

enum class ButtonLook { Normal, Pressed, Focused, Disabled };

// First match wins: disabled, then pressed, then focused, else normal.
ButtonLook LookFor(bool disabled, bool pressed, bool focused);

struct ButtonScheme {
    std::array<QColor, 6> bands;       // top to bottom; all equal for Disabled
    QColor border;
    QColor innerFrame;                  // the ring 1 px in
    std::optional<QColor> innerRing;    // Focused: a second ring 2 px in
    std::optional<QColor> bottomLine;   // Pressed: the line inside the frame's bottom
    QColor caption;
};

const ButtonScheme& SchemeFor(ButtonLook look);

// b for a button `height` pixels high: (height - 4) / 6 rounded half up,
// never below 0.
int BandStep(int height);

// The mix of border and face used on the pixels beside each corner.
QColor CornerShade(const QColor& border, const QColor& face);

// Paints one button into `rect` of `painter`. `face` is the colour behind the
// button (for a widget: its palette's QPalette::Button). The painter's state is
// left as it was.
void PaintButton(QPainter& painter, const QRect& rect, ButtonLook look, const QString& caption,
                 const QFont& font, const QColor& face);

// Makes every QPushButton inside `window` paint through PaintButton, those
// created or moved into it later included. Buttons inside a separate window
// that merely has `window` as its parent (a dialog) are left alone unless that
// window gets the painter too. Calling it again for the same window is harmless.
//
// Look: disabled (isEnabled() false, also through a disabled parent), pressed
// (isDown(), or a checkable button that is checked), focused (hasFocus()).
//
// Captions are never cut off: a button narrower or lower than its caption
// needs (the caption's size plus 5 px on each side horizontally, 1 px above
// and below) gets that size as its minimum size, which layouts honour and
// which grows a freely placed button to the right and downwards. This is
// checked when the button is polished, when its font changes and after each
// paint (a new caption set while the button is shown is fixed right after the
// paint that showed it). A minimum size is only ever raised, never lowered.
//
// Nothing has to be undone when a window goes away: the painter is an event
// filter object shared by the application, and Qt drops a widget's event
// filter list together with the widget (and drops the filter from every list
// should the filter object go first), so there is no saved state to restore.
void InstallButtonPainter(QWidget* window);

}  // namespace zamo
