#pragma once
// The rules behind the controls of the job panel and the text watermark
// dialog, as plain functions: what a preset writes into the size boxes, how a
// scroll position becomes a scale, how typed text becomes a number, what the
// labels read, and where the preview and its handle sit. The widgets only wire
// their controls to these.

#include <QColor>
#include <QDate>
#include <QPoint>
#include <QPointF>
#include <QRect>
#include <QSize>
#include <QString>

#include <cstdint>
#include <optional>

#include "batch/job_fields.h"

namespace zamo {

// ---- Size presets (cmbSize) ----

// What choosing entry `index` of the size list does to the width and height
// boxes. Both boxes are disabled first, then the preset enables the ones it
// names. `tip` is the tip line text the choice shows, empty for none.
struct SizePreset {
    QString entry;
    QString width, height;
    bool widthEnabled = false;
    bool heightEnabled = false;
    QString tip;
};

// Entries 0..7 in list order; std::nullopt for any other index (the list with
// nothing selected reports -1).
std::optional<SizePreset> SizePresetFor(int index);

// ---- Sizes typed into the width and height boxes ----

// A size box that the preset opens takes a size a picture can have: a number
// from kSmallestSide to the size fields' largest value (the engine's largest
// side). 0 is only what the presets write into the boxes they close.
inline constexpr double kSmallestSide = 1;

// "宽度应为 1 到 16383 之间的数。": the one message about a size box's range,
// naming the box (JobKey::width or JobKey::height).
QString SizeRangeMessage(JobKey key);

// The range message when `text`, typed into that box, is no such size; empty
// for a good size.
QString SizeBoxMessage(JobKey key, const QString& text);

// The range message for the first of the job's width and height that its
// size preset takes from an open box and that is no such size; empty when
// the job's sizes can make a picture.
QString JobSizeMessage(const JobSettings& job);

// ---- Numbers typed into boxes ----

// The number a box holds: a number as a job file writes it (see
// ReadJobNumber), blanks around it allowed.
std::optional<double> NumberFromText(const QString& text);

// A box's number when it lies in the range of the job field `key` (the range
// a job file accepts), else std::nullopt.
std::optional<double> FieldNumberFromText(JobKey key, const QString& text);

// One of the three channel weight boxes (txtRGB): a number in the colour
// matrix field's range.
std::optional<float> ChannelWeightFromText(const QString& text);

// The blur amount input: the answer's integer part (towards zero); std::nullopt
// for an empty answer (Cancel) or one that is not a number in 32 bits.
std::optional<int> BlurAmountFromAnswer(const QString& answer);

// ---- Mirrored box and scroll bar pairs (txtAlpha/vsAlpha, txtSize/vsSize) ----

// The bars run 0..100 with 0 at the top, so the box shows 100 minus the bar
// position and moving the bar up raises the number.
inline constexpr int kMirrorBarMin = 0;
inline constexpr int kMirrorBarMax = 100;

// The bar position for the box's number: 100 - number rounded to an integer
// (halves to even). std::nullopt when that position lies outside the bar's
// range (a number above 100 or below 0): the bar then stays where it is
// rather than being clamped, since a clamped bar would write its own value
// back into the box.
std::optional<int> MirroredBarValue(double number);

// The box text for a bar position: 100 - position.
QString MirroredBoxText(int barValue);

// ---- Image watermark scale (hscSY) ----

inline constexpr int kScaleBarMin = -20;
inline constexpr int kScaleBarMax = 20;

// Bar position -> scale factor of the image watermark, in three bands:
// -19..0 gives 1 + v/20 (0.05 .. 1), 1..10 gives 1 + v/10 (up to 2), 11..20
// gives 1 + v/5 (3.2 .. 5). The bar's bottom end, -20, falls outside the
// first band and the second band's formula would make it -1; it gives 0.05,
// the smallest factor of the first band, so the whole bar yields a visible
// watermark. Positions outside -20..20 count as the nearer end.
float ImageScaleForPosition(int position);

// ---- Start point by numbers (input box "起始点坐标") ----

// The answer "X,Y": at least 3 characters, exactly one comma, both parts
// numbers not below 0. Anything else gives std::nullopt (nothing changes).
std::optional<QPointF> ParseStartPoint(const QString& answer);

// The input box's default answer: X + "," + Y, each in the shortest decimal
// notation that reads back as the same value ("0,0", "12.5,3").
QString StartPointDefaultAnswer(float x, float y);

// ---- Labels ----

// `text` for a one-line label: each line break (CR LF, LF or CR) becomes a space.
QString WithoutLineBreaks(QString text);

// A path of 23 characters or more becomes its first 3 characters + "..." +
// its last 17; a shorter path is shown whole.
QString AbbreviatePath(const QString& path);

// lTxt: "文字水印:" + the text, or "文字水印:无" without one. The label has a
// single line, so line breaks in the text show as spaces (as the watermark
// itself draws them).
QString TextWatermarkLabel(const QString& text);

// lSY: "图片水印:" + the abbreviated path, or "图片水印:无" without one.
QString ImageWatermarkLabel(const QString& path);

// lOut: "输出文件夹:" + the abbreviated folder.
QString OutputFolderLabel(const QString& folder);

// ---- Text watermark dialog ----

// cmdToday: "YYYY年M月D日", month and day without leading zeros.
QString WatermarkDateText(const QDate& date);

// The colour list cmbColor: "黑色", "白色", "红色", "黄色", "蓝色", "绿色".
inline constexpr int kPresetColourCount = 6;
QString PresetColourName(int index);
// The colour each entry gives the sample: black, white, red (255,0,0),
// yellow (255,255,0), blue (0,0,255), green (0,255,0). Green is the full
// green channel like the other entries' full channels. Black for an index
// outside the list.
QColor PresetColour(int index);

// The entry of the colour list that gives `colour`; std::nullopt for a
// colour no entry gives, which the list then shows as kCustomColourEntry.
std::optional<int> PresetColourIndex(const QColor& colour);
inline const QString kCustomColourEntry = QStringLiteral("自定义");

// One custom colour box (txtR, txtG, txtB): the number rounded to an integer
// (halves to even) within 16 bits, limited to 255 from above. std::nullopt
// for text that is not such a number or a negative one.
std::optional<int> ColourComponentFromText(const QString& text);

// The custom colour of the three boxes; std::nullopt when any of them holds
// no usable component, in which case the sample keeps its colour.
std::optional<QColor> CustomColour(const QString& red, const QString& green, const QString& blue);

// A colour as the job keeps it: red in the low byte, then green, then blue.
std::uint32_t ToJobColour(const QColor& colour);

// ---- Preview geometry ----

// Where a picture of `picture` pixels is shown inside a box of `box` pixels:
// at its own size and centred when it fits; otherwise scaled down keeping its
// proportions, filling the box in the limiting direction (at the box's left
// or top edge) and centred in the other. Never enlarged. The scaled side is
// rounded halves to even and is at least 1 pixel; centring offsets drop the
// fraction. An empty picture or box gives an empty rectangle.
QRect FitPreview(QSize picture, QSize box);

// The handle's centre on the preview -> the watermark position as fractions
// of the shown picture's width and height (0 at the left or top edge, 1 at the
// right or bottom edge, the picture's corner point being left + width, top +
// height). A handle dragged beyond the picture gives 0 or 1, so a watermark
// can never be lost outside the canvas. (0, 0) for an empty picture.
QPointF WatermarkFractions(QPoint handleCentre, QRect shownPicture);

// The handle's centre on the preview -> the main picture's start point: its
// offset from the shown picture's centre (left + width / 2, top + height / 2,
// whole pixels) in screen pixels, whatever the preview's reduction. The
// centre gives 0, 0; ten pixels right of it give 10 on a reduced preview and
// on a full-size one alike.
QPointF StartPointFromHandle(QPoint handleCentre, QRect shownPicture);

// The nudge of one arrow key press on a watermark: one screen pixel of the
// shown picture, as a fraction of its width (horizontal) or height (vertical).
// 0 for an empty side.
QPointF WatermarkNudgeStep(QSize shownPicture);

}  // namespace zamo
