/*
 * Pure geometry and counting for the viewer, with no widget state: callers pass the picture, the
 * screen and the current rectangle, and get back a new rectangle or index. ShowAllLayout and
 * OriginalSizeLayout give the starting rectangle, and ZoomLayout and PanBy move it from there.
 * SlideTicks counts the slideshow round the list, and ThumbPageOf and ThumbCellRect place the
 * thumbnail pages.
 */
#include "viewer/viewer_rules.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

#include "platform/twips.h"

namespace zamo {

namespace {

// Keeps the divisions below off zero: ShowAllLayout divides by the picture's width or height, and
// ZoomLayout divides by the natural width.
QSize AtLeastOnePixel(QSize size) { return QSize(std::max(size.width(), 1), std::max(size.height(), 1)); }

// Offsets go negative for a picture larger than the screen, but ShowAllLayout only calls this
// where the picture fits along both axes.
QRect Centred(QSize picture, QSize screen) {
    return QRect((screen.width() - picture.width()) / 2, (screen.height() - picture.height()) / 2, picture.width(),
                 picture.height());
}

}  // namespace

PictureLayout ShowAllLayout(QSize picture, QSize screen) {
    const QSize p = AtLeastOnePixel(picture);
    const QSize s = AtLeastOnePixel(screen);
    // 64-bit so the cross products and W * h below cannot overflow for large pictures and screens.
    const std::int64_t w = p.width(), h = p.height(), W = s.width(), H = s.height();
    // w / h >= W / H without rounding.
    if (w * H >= W * h) {
        if (w <= W) return {Centred(p, s), false};
        // A 4000 x 2000 picture on a 1920 x 1080 screen: 4000*1080 >= 1920*2000, so it is the wide
        // case; height 1920*2000/4000 = 960, top (1080-960)/2 = 60, giving (0, 60, 1920, 960),
        // fitted.
        const int height = int(std::max<std::int64_t>(1, W * h / w));
        return {QRect(0, int((H - height) / 2), int(W), height), true};
    }
    if (h <= H) return {Centred(p, s), false};
    const int width = int(std::max<std::int64_t>(1, H * w / h));
    return {QRect(int((W - width) / 2), 0, width, int(H)), true};
}

PictureLayout OriginalSizeLayout(QSize picture, QSize screen) {
    const QSize p = AtLeastOnePixel(picture);
    QRect rect(QPoint(0, 0), p);
    // An axis the picture overhangs stays at 0, so the top left corner of a large picture shows
    // first and panning starts from there.
    if (p.height() < screen.height()) rect.moveTop((screen.height() - p.height()) / 2);
    if (p.width() < screen.width()) rect.moveLeft((screen.width() - p.width()) / 2);
    return {rect, false};
}

bool CanPan(QSize picture, QSize screen) {
    return picture.width() > screen.width() || picture.height() > screen.height();
}

QRect PanBy(QRect rect, QSize screen, int dx, int dy) {
    if (!CanPan(rect.size(), screen)) return rect;
    int left = rect.left();
    int top = rect.top();
    const int right = left + rect.width();
    const int bottom = top + rect.height();
    // On a 1920 wide screen with left -500 and width 3000, dx -700 gives max(-1200, -1080) =
    // -1080, which puts the right edge flush with the screen; dx +800 from -500 stops at 0.
    if (dx < 0 && right > screen.width()) left = std::max(left + dx, screen.width() - rect.width());
    if (dx > 0 && left < 0) left = std::min(left + dx, 0);
    if (dy < 0 && bottom > screen.height()) top = std::max(top + dy, screen.height() - rect.height());
    if (dy > 0 && top < 0) top = std::min(top + dy, 0);
    rect.moveTo(left, top);
    return rect;
}

QRect ZoomLayout(QRect rect, QSize natural, QSize screen, double factor) {
    const QSize n = AtLeastOnePixel(natural);
    if (rect.isEmpty()) return rect;
    const double scale = double(rect.width()) / n.width();
    double zoomed = std::clamp(scale * factor, 1.0 / kZoomLimit, kZoomLimit);
    // A step that crosses 1 in either direction lands on exactly 1, so the natural size is always
    // met on the way: scale 0.9 times 1.25 gives 1.125, which is held at 1. Only the width sets
    // the scale; the height follows the natural proportions.
    if ((scale < 1.0 && zoomed > 1.0) || (scale > 1.0 && zoomed < 1.0)) zoomed = 1.0;
    const QSize size =
        AtLeastOnePixel(QSize(int(std::lround(n.width() * zoomed)), int(std::lround(n.height() * zoomed))));
    // Per axis: where the screen's centre falls on the picture (0..1), kept.
    auto place = [](int start, int length, int screenLength, int newLength) {
        if (newLength <= screenLength) return (screenLength - newLength) / 2;
        const double centre = screenLength / 2.0;
        // On a 1920 wide screen with left -1080, width 3000 and new width 3750: the centre 960
        // sits at (960+1080)/3000 = 0.68, so left = 960 - 0.68*3750 = -1590, which is within
        // [-1830, 0].
        const double at = std::clamp((centre - start) / length, 0.0, 1.0);
        const int moved = int(std::lround(centre - at * newLength));
        return std::clamp(moved, screenLength - newLength, 0);
    };
    return QRect(place(rect.left(), rect.width(), screen.width(), size.width()),
                 place(rect.top(), rect.height(), screen.height(), size.height()), size.width(), size.height());
}

int SlideIntervalAnswer(const std::optional<QString>& answer, int current) {
    if (!answer) return current;
    bool ok = false;
    // Cancelling, text that is not a number, infinity, and whole parts below 1 or above
    // kMaxSlideSeconds all keep current: "0.9" floors to 0 and is refused, while "30.7" gives 30.
    const double value = answer->trimmed().toDouble(&ok);
    if (!ok || !std::isfinite(value)) return current;
    const double whole = std::floor(value);
    if (whole < 1 || whole > kMaxSlideSeconds) return current;
    return int(whole);
}

std::optional<int> SlideTicks::Peek(int listCount) const {
    if (listCount <= 0) return std::nullopt;
    return tick_ % listCount;
}

std::optional<int> SlideTicks::Next(int listCount) {
    const std::optional<int> entry = Peek(listCount);
    // Kept below the list's length, so the count never runs over.
    if (entry) tick_ = (*entry + 1) % listCount;
    return entry;
}

ThumbPage ThumbPageOf(int page, int count) {
    ThumbPage p;
    // No entries gives the default page, with last -1, so cellCount() is 0 and neither button is
    // allowed.
    if (count <= 0) return p;
    // With 120 entries the last page is 119/56 = 2; asking for page 5 gives page 2, first 112,
    // last min(167, 119) = 119, back allowed, on not.
    const int lastPage = (count - 1) / kThumbsPerPage;
    p.page = std::clamp(page, 0, lastPage);
    p.first = p.page * kThumbsPerPage;
    p.last = std::min(p.first + kThumbsPerPage - 1, count - 1);
    p.canGoBack = p.page > 0;
    p.canGoOn = p.last < count - 1;
    return p;
}

namespace {
constexpr int kCellWidth = 1875;
constexpr int kCellHeight = 1530;
constexpr int kCellGapX = 35;
constexpr int kCellGapY = 30;
}  // namespace

int ThumbColumns(int screenWidth) {
    // n cells need n cell widths plus n+1 gaps in twips, one gap on each outer side; the screen
    // width is converted to twips before dividing.
    const int fit = (screenWidth * kTwipsPerPixel - kCellGapX) / (kCellWidth + kCellGapX);
    return std::clamp(fit, 1, kThumbsPerRow);
}

QRect ThumbCellRect(int cell, int screenWidth) {
    const int columns = ThumbColumns(screenWidth);
    // Cell 9 with 8 columns is row 1, column 1, placed at x 35 + 1910 = 1945 and y 30*2 + 1530 =
    // 1590 twips before PxRect converts the rectangle.
    const int row = cell / columns;
    const int column = cell % columns;
    return PxRect(QRect(kCellGapX + column * (kCellWidth + kCellGapX), kCellGapY * (row + 1) + row * kCellHeight,
                        kCellWidth, kCellHeight));
}

}  // namespace zamo
