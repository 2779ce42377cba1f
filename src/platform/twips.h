#pragma once
// The windows were designed in twips, 15 to the pixel at 96 dpi. Every twips
// figure becomes pixels here, and controls are placed by their twips.

#include <QRect>
#include <QString>
#include <QWidget>

#include <cmath>
#include <type_traits>

class QAbstractButton;
class QLabel;
class QLineEdit;

namespace zamo {

inline constexpr int kTwipsPerPixel = 15;

// Twips to pixels, halves away from zero; `scale` enlarges the design for a
// larger font.
inline int Px(double twips, double scale = 1.0) { return int(std::lround(twips * scale / kTwipsPerPixel)); }

inline QRect PxRect(QRect twips, double scale = 1.0) {
    return QRect(Px(twips.x(), scale), Px(twips.y(), scale), Px(twips.width(), scale), Px(twips.height(), scale));
}

// A control named `name` at `twips` inside `parent`, with its caption.
template <class W>
W* MakeControl(QWidget* parent, const QString& name, QRect twips, const QString& text = {}) {
    auto* w = new W(parent);
    w->setObjectName(name);
    w->setGeometry(PxRect(twips));
    if constexpr (requires { w->setText(text); }) {
        if (!text.isEmpty()) w->setText(text);
    }
    return w;
}

}  // namespace zamo
