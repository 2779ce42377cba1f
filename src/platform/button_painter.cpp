#include "platform/button_painter.h"

#include <QChildEvent>
#include <QCoreApplication>
#include <QFontMetrics>
#include <QPainter>
#include <QPointer>
#include <QPushButton>
#include <QWidget>

#include <algorithm>

namespace zamo {
namespace {

// Dynamic property that marks a widget whose buttons are owner-drawn.
constexpr char kOwnerDrawnRoot[] = "zamoOwnerDrawnButtons";

// Room around the caption: the 2 px of frames plus 3 px of air on each side
// horizontally; vertically the caption may touch the inner frame but not the
// border.
constexpr int kCaptionPadX = 5;
constexpr int kCaptionPadY = 1;

constexpr int kCaptionFlags = Qt::AlignCenter | Qt::TextSingleLine | Qt::TextShowMnemonic;

void FillPixels(QPainter& p, int x, int y, int w, int h, const QColor& c) {
    if (w > 0 && h > 0) p.fillRect(QRect(x, y, w, h), c);
}

// The ring of pixels `inset` px in from the edges of `r`.
void Ring(QPainter& p, const QRect& r, int inset, const QColor& c) {
    const int x = r.x() + inset;
    const int y = r.y() + inset;
    const int w = r.width() - 2 * inset;
    const int h = r.height() - 2 * inset;
    if (w <= 0 || h <= 0) return;
    FillPixels(p, x, y, w, 1, c);
    FillPixels(p, x, y + h - 1, w, 1, c);
    FillPixels(p, x, y + 1, 1, h - 2, c);
    FillPixels(p, x + w - 1, y + 1, 1, h - 2, c);
}

QSize CaptionRoom(const QPushButton& button) {
    const QSize text = button.fontMetrics().size(kCaptionFlags, button.text());
    return {text.width() + 2 * kCaptionPadX, text.height() + 2 * kCaptionPadY};
}

bool CaptionFits(const QPushButton& button) {
    const QSize need = CaptionRoom(button);
    return button.width() >= std::min(need.width(), button.maximumWidth()) &&
           button.height() >= std::min(need.height(), button.maximumHeight());
}

// When the caption does not fit, raises the button's minimum size to what the
// caption needs (within its maximum size); setMinimumSize also grows the
// button on the spot.
void FitCaption(QPushButton& button) {
    if (CaptionFits(button)) return;
    const QSize need = CaptionRoom(button);
    const QSize least(std::max(button.minimumWidth(), std::min(need.width(), button.maximumWidth())),
                      std::max(button.minimumHeight(), std::min(need.height(), button.maximumHeight())));
    if (least != button.minimumSize()) button.setMinimumSize(least);
}

bool IsOwnerDrawn(const QWidget& button) {
    for (const QWidget* w = &button; w; w = w->parentWidget()) {
        if (w->property(kOwnerDrawnRoot).toBool()) return true;
        if (w->isWindow()) break;
    }
    return false;
}

ButtonLook LookOf(const QPushButton& b) {
    const bool pressed = b.isDown() || (b.isCheckable() && b.isChecked());
    return LookFor(!b.isEnabled(), pressed, b.hasFocus());
}

// One filter object serves every window: it sits on each widget of a painted
// window, follows new children through ChildAdded (which also covers widgets
// reparented into the window), and paints the push buttons among them.
class ButtonPainterFilter final : public QObject {
public:
    using QObject::QObject;

    void Watch(QWidget* widget) {
        widget->installEventFilter(this);
        for (QObject* child : widget->children()) {
            if (child->isWidgetType()) Watch(static_cast<QWidget*>(child));
        }
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        switch (event->type()) {
        case QEvent::ChildAdded: {
            // The child may still be under construction: only its QObject and
            // QWidget parts can be relied on here, which is all Watch needs.
            QObject* child = static_cast<QChildEvent*>(event)->child();
            if (child->isWidgetType()) Watch(static_cast<QWidget*>(child));
            break;
        }
        case QEvent::Paint:
            if (auto* button = qobject_cast<QPushButton*>(watched); button && IsOwnerDrawn(*button)) {
                Paint(*button);
                return true;
            }
            break;
        case QEvent::Polish:
        case QEvent::FontChange:
            if (auto* button = qobject_cast<QPushButton*>(watched); button && IsOwnerDrawn(*button))
                FitCaption(*button);
            break;
        default:
            break;
        }
        return false;
    }

private:
    static void Paint(QPushButton& button) {
        {
            QPainter painter(&button);
            PaintButton(painter, button.rect(), LookOf(button), button.text(), button.font(),
                        button.palette().color(QPalette::Button));
        }
        // A caption changed while the button is shown is only noticed here;
        // resizing inside a paint event is not allowed, so it waits a turn.
        if (!CaptionFits(button)) {
            QPointer<QPushButton> guard(&button);
            QMetaObject::invokeMethod(
                &button, [guard] { if (guard) FitCaption(*guard); }, Qt::QueuedConnection);
        }
    }
};

ButtonPainterFilter* SharedFilter() {
    // Owned by the application object, so it goes with it; a later application
    // object (as in tests) gets a fresh one.
    static QPointer<ButtonPainterFilter> filter;
    if (!filter) filter = new ButtonPainterFilter(QCoreApplication::instance());
    return filter;
}

}  // namespace

ButtonLook LookFor(bool disabled, bool pressed, bool focused) {
    if (disabled) return ButtonLook::Disabled;
    if (pressed) return ButtonLook::Pressed;
    if (focused) return ButtonLook::Focused;
    return ButtonLook::Normal;
}

const ButtonScheme& SchemeFor(ButtonLook look) {
    static const ButtonScheme normal{
        {QColor(242, 242, 242), QColor(240, 240, 240), QColor(236, 236, 236), QColor(219, 219, 219),
         QColor(216, 216, 216), QColor(209, 209, 209)},
        QColor(112, 112, 112),
        QColor(252, 252, 252),
        std::nullopt,
        std::nullopt,
        QColor(0, 0, 0)};
    static const ButtonScheme pressed{
        {QColor(225, 242, 251), QColor(216, 238, 250), QColor(201, 231, 247), QColor(152, 209, 239),
         QColor(140, 202, 235), QColor(127, 194, 229)},
        QColor(44, 98, 139),
        QColor(186, 203, 213),
        std::nullopt,
        QColor(104, 178, 218),
        QColor(0, 0, 0)};
    static const ButtonScheme focused{
        {QColor(238, 243, 245), QColor(235, 240, 242), QColor(233, 238, 241), QColor(213, 223, 229),
         QColor(208, 220, 227), QColor(202, 215, 222)},
        QColor(60, 127, 177),
        QColor(64, 215, 252),
        QColor(210, 238, 246),
        std::nullopt,
        QColor(0, 0, 0)};
    static const QColor disabledFill(244, 244, 244);
    static const ButtonScheme disabled{
        {disabledFill, disabledFill, disabledFill, disabledFill, disabledFill, disabledFill},
        QColor(173, 178, 181),
        QColor(252, 252, 252),
        std::nullopt,
        std::nullopt,
        QColor(131, 131, 131)};

    switch (look) {
    case ButtonLook::Pressed: return pressed;
    case ButtonLook::Focused: return focused;
    case ButtonLook::Disabled: return disabled;
    case ButtonLook::Normal: break;
    }
    return normal;
}

int BandStep(int height) {
    // (height - 4) / 6 rounded half up, in integers: floor((height - 4 + 3) / 6).
    return height < 4 ? 0 : (height - 1) / 6;
}

QColor CornerShade(const QColor& border, const QColor& face) {
    return QColor((border.red() + face.red() + 1) / 2, (border.green() + face.green() + 1) / 2,
                  (border.blue() + face.blue() + 1) / 2);
}

void PaintButton(QPainter& painter, const QRect& rect, ButtonLook look, const QString& caption,
                 const QFont& font, const QColor& face) {
    if (rect.width() <= 0 || rect.height() <= 0) return;
    const ButtonScheme& s = SchemeFor(look);
    const int x0 = rect.x();
    const int y0 = rect.y();
    const int w = rect.width();
    const int h = rect.height();

    painter.save();

    // Six bands over the inner area: [2, b), [b, 2b) ... [5b, h - 2).
    const int b = BandStep(h);
    const int bounds[7] = {2, b, 2 * b, 3 * b, 4 * b, 5 * b, h - 2};
    for (int i = 0; i < 6; ++i) {
        const int top = std::max(bounds[i], 2);
        const int bottom = std::min(bounds[i + 1], h - 2);
        FillPixels(painter, x0 + 2, y0 + top, w - 4, bottom - top, s.bands[i]);
    }

    // Border, then the corner pixels that round it off.
    Ring(painter, rect, 0, s.border);
    if (w >= 2 && h >= 2) {
        const QColor shade = CornerShade(s.border, face);
        const int right = x0 + w - 1;
        const int bottom = y0 + h - 1;
        for (const QPoint corner : {QPoint(x0, y0), QPoint(right, y0), QPoint(x0, bottom), QPoint(right, bottom)}) {
            FillPixels(painter, corner.x(), corner.y(), 1, 1, face);
            const int inX = corner.x() == x0 ? 1 : -1;
            const int inY = corner.y() == y0 ? 1 : -1;
            FillPixels(painter, corner.x() + inX, corner.y(), 1, 1, shade);
            FillPixels(painter, corner.x(), corner.y() + inY, 1, 1, shade);
        }
    }

    // Inner frame and the scheme's extras.
    Ring(painter, rect, 1, s.innerFrame);
    if (s.innerRing) Ring(painter, rect, 2, *s.innerRing);
    if (s.bottomLine && h >= 5) FillPixels(painter, x0 + 2, y0 + h - 3, w - 4, 1, *s.bottomLine);

    // Caption: one line, centred over the whole button.
    if (!caption.isEmpty()) {
        painter.setFont(font);
        painter.setPen(s.caption);
        painter.setBackgroundMode(Qt::TransparentMode);
        painter.drawText(rect, kCaptionFlags, caption);
    }

    painter.restore();
}

void InstallButtonPainter(QWidget* window) {
    if (!window) return;
    window->setProperty(kOwnerDrawnRoot, true);
    SharedFilter()->Watch(window);
    for (QPushButton* button : window->findChildren<QPushButton*>()) {
        if (!IsOwnerDrawn(*button)) continue;
        FitCaption(*button);
        button->update();
    }
}

}  // namespace zamo
