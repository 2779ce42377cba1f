#pragma once
// The viewer's arithmetic, without a window: fitting a picture to the screen,
// the original-size layout, panning, the slideshow's interval answer and
// ticks, and the thumbnail pages. All geometry is in screen pixels.

#include <QRect>
#include <QSize>
#include <QString>

#include <optional>

namespace zamo {

// Where the picture goes and which of "适合屏幕" / "原始大小" is in force.
struct PictureLayout {
    QRect rect;
    bool fitted = false;  // shrunk to the screen ("适合屏幕" checked)
};

// Fit to screen: a picture larger than the screen along its dominant side is
// shrunk to touch the screen's edges and centred; one that fits keeps its
// natural size, centred. A picture under 1 pixel counts as 1 pixel.
PictureLayout ShowAllLayout(QSize picture, QSize screen);

// Natural size at the top left; centred along each axis the screen is
// larger than the picture.
PictureLayout OriginalSizeLayout(QSize picture, QSize screen);

// Whether a picture of this size can be dragged: it is wider or higher than
// the screen.
bool CanPan(QSize picture, QSize screen);

// Moves `rect` by (dx, dy) while the picture overhangs the screen in that
// direction, never further than the edge that would uncover background.
QRect PanBy(QRect rect, QSize screen, int dx, int dy);

// The zoom of + and -: each step multiplies or divides the shown size by
// kZoomStep, from 1/kZoomLimit of the natural size to kZoomLimit times it.
inline constexpr double kZoomStep = 1.25;
inline constexpr double kZoomLimit = 16;

// `rect`, a picture of natural size `natural` on the screen, zoomed by
// `factor` (kZoomStep or 1 / kZoomStep). The point of the picture at the
// screen's centre stays there; a step that would pass the natural size stops
// at it. Along each axis the result is centred where it is smaller than the
// screen, and otherwise never uncovers background at an edge.
QRect ZoomLayout(QRect rect, QSize natural, QSize screen, double factor);

// The slideshow's interval in seconds, at most this many.
inline constexpr int kMaxSlideSeconds = 30;

// The interval after the user answered the interval question; `answer` is
// empty when the question was cancelled. The whole part of a number from 1 to
// kMaxSlideSeconds (1.5 gives 1) becomes the interval; anything else keeps
// `current`.
int SlideIntervalAnswer(const std::optional<QString>& answer, int current);

// The slideshow's clock: each tick names the list entry to show, starting at
// entry 0 and starting again after the last.
class SlideTicks {
public:
    // The entry to show now, or nothing when the list is empty (the slideshow
    // stops).
    std::optional<int> Next(int listCount);
    // The entry the next tick will show, without moving on.
    std::optional<int> Peek(int listCount) const;

private:
    int tick_ = 0;
};

// Thumbnail pages: 56 cells a page, 8 a row where the screen is wide enough.
inline constexpr int kThumbsPerPage = 56;

// Decoded pictures the viewer keeps: the shown one, the wanted one and those decoded ahead.
inline constexpr int kDecodeAheadCapacity = 4;
inline constexpr int kThumbsPerRow = 8;

struct ThumbPage {
    int page = 0;
    int first = 0;  // list index in cell 0
    int last = -1;  // list index in the last filled cell (-1: none)
    bool canGoBack = false;  // "<"
    bool canGoOn = false;    // ">"
    int cellCount() const { return last - first + 1; }
};

// The page `page` of a list of `count` entries; a page past the end becomes
// the last page that shows anything.
ThumbPage ThumbPageOf(int page, int count);

// How many cells fit side by side: 8, or fewer on a narrower screen (at
// least 1).
int ThumbColumns(int screenWidth);

// Cell `cell`'s place on a screen `screenWidth` pixels wide: 1875 x 1530
// twips, 35 twips apart side by side, 30 twips apart from row to row; the
// row wraps after ThumbColumns cells.
QRect ThumbCellRect(int cell, int screenWidth);

}  // namespace zamo
