#pragma once
// Window skins: light colour themes chosen by number, as Qt style sheets.
//
// A skin tints the window and dialog backgrounds, the menu bar, the status bar
// and group boxes, and gives the band panels a glossy gradient with a rounded
// border. A panel is any QFrame or QGroupBox whose dynamic property
// "skinPanel" is true (set it before the skin is applied, or repolish the
// widget). Push buttons are never styled: they are owner-drawn
// (button_painter.h) and must keep the widget style's sizes.
//
// Numbers: 2 silver, 5 green, 8 rose, 11 amber, 12 lavender, 13 aqua and
// 16 light blue, the default.

#include <QList>
#include <QString>

class QWidget;

namespace zamo {

inline constexpr int kDefaultSkin = 16;
inline constexpr char kSkinPanelProperty[] = "skinPanel";

// The numbers that name a skin, ascending.
QList<int> SkinNumbers();

// The style sheet of skin `number`; empty for a number that names no skin.
QString SkinStyleSheet(int number);

// Sets the style sheet of skin `number` on `window`, replacing the window's
// own style sheet. For a number that names no skin the window is left as it was.
void ApplySkin(QWidget* window, int number);

}  // namespace zamo
