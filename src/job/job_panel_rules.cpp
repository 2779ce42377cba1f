/*
 * Implements the panel rules as free functions that share no state, so they can be called in any
 * order. Each function turns a control's text or position into a job value, or a job value into
 * box or label text. Typed numbers all pass through NumberFromText and then either a job field's
 * range check or a local rounding. The geometry functions at the end map between the preview box,
 * the picture shown in it and the drag handle.
 */
#include "job/job_panel_rules.h"

#include "engine/fit_geometry.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <cmath>
#include <limits>

namespace zamo {
namespace {

// The head, the three dots and the tail add up to 23. An abbreviated path is therefore never
// longer than the path it replaces: a 30-character path becomes 23 characters.
constexpr int kAbbreviateFrom = 23;  // characters
constexpr int kAbbreviateHead = 3;
constexpr int kAbbreviateTail = 17;

// nearbyint under the default rounding mode sends halves to even, so 2.5 gives 2 and 3.5 gives 4.
// The range test runs on the rounded double before the cast, so an out-of-range value never
// reaches the int conversion.
std::optional<int> RoundedWithin(double value, double low, double high) {
    const double rounded = std::nearbyint(value);  // halves to even
    if (rounded < low || rounded > high) return std::nullopt;
    return static_cast<int>(rounded);
}

// to_chars with a format but no precision writes the shortest fixed notation that reads back as
// the same float. For example, 0.1f gives "0.1" rather than its longer exact expansion. On a
// conversion error the text falls back to QString::number.
QString ShortestDecimal(float value) {
    std::array<char, 64> buffer{};
    const auto [end, error] = std::to_chars(buffer.data(), buffer.data() + buffer.size(), value,
                                            std::chars_format::fixed);
    if (error != std::errc()) return QString::number(value);
    return QString::fromLatin1(buffer.data(), end - buffer.data());
}

// The 0 that presets write into boxes they close fails this test, because a side must be at least
// kSmallestSide.
bool IsSide(double value, JobKey key) { return value >= kSmallestSide && InFieldRange(key, value); }

}  // namespace

// Shop presets start with empty texts and both boxes closed, and the PresetSize step below fills
// them in. "Limit width" opens only the width box and writes "0" into the height box.
std::optional<SizePreset> SizePresetFor(int index) {
    std::optional<SizePreset> preset;
    switch (index) {
        case kLimitWidth:
            preset = SizePreset{QStringLiteral("限制宽度"),
                                QString::number(start::kWidth),
                                QStringLiteral("0"),
                                true,
                                false,
                                QStringLiteral("【提示】输入图片宽度,高度将按原图片比例自动换算。")};
            break;
        case kMain310:
            preset = SizePreset{QStringLiteral("主图310X310"), {}, {}, false, false, {}};
            break;
        case kMain500:
            preset = SizePreset{QStringLiteral("主图500X500"), {}, {}, false, false, {}};
            break;
        case kSignboard950x120:
            preset = SizePreset{QStringLiteral("招牌950X120"), {}, {}, false, false, {}};
            break;
        case kShopLogo100:
            preset = SizePreset{QStringLiteral("店标100X100"), {}, {}, false, false, {}};
            break;
        case kFitBorder:
            preset =
                SizePreset{QStringLiteral("适应边框尺寸"), QStringLiteral("0"), QStringLiteral("0"), false, false, {}};
            break;
        case kOriginalSize:
            preset =
                SizePreset{QStringLiteral("图片原始尺寸"), QStringLiteral("0"), QStringLiteral("0"), false, false, {}};
            break;
        case kCustomSize:
            preset = SizePreset{QStringLiteral("自定义尺寸..."),
                                QStringLiteral("400"),
                                QStringLiteral("300"),
                                true,
                                true,
                                QStringLiteral("【提示】请输入图片宽度和高度。")};
            break;
        default:
            return std::nullopt;
    }
    // A shop preset's boxes show the size the engine fixes for it.
    if (const std::optional<SizeF> fixed = PresetSize(index)) {
        preset->width = QString::number(fixed->width);
        preset->height = QString::number(fixed->height);
    }
    return preset;
}

// The text is trimmed before reading, so " 12 " reads as 12.
std::optional<double> NumberFromText(const QString& text) { return ReadJobNumber(text.trimmed().toStdString()); }

QString SizeRangeMessage(JobKey key) {
    const JobField& field = JobFieldFor(key);
    return QString::fromStdString(field.label) +
           QStringLiteral("应为 %1 到 %2 之间的数。").arg(kSmallestSide).arg(field.max);
}

QString SizeBoxMessage(JobKey key, const QString& text) {
    const auto number = NumberFromText(text);
    // Empty or non-numeric text gets the range message as well, not only numbers that are too
    // large or too small.
    return number && IsSide(*number, key) ? QString() : SizeRangeMessage(key);
}

// A job whose size mode is not one of the eight list entries gives no message. Width is checked
// before height, so only the first bad side is reported.
QString JobSizeMessage(const JobSettings& job) {
    const std::optional<SizePreset> preset = SizePresetFor(job.sizeMode);
    if (!preset) return {};
    if (preset->widthEnabled && !IsSide(job.width, JobKey::width)) return SizeRangeMessage(JobKey::width);
    if (preset->heightEnabled && !IsSide(job.height, JobKey::height)) return SizeRangeMessage(JobKey::height);
    return {};
}

std::optional<double> FieldNumberFromText(JobKey key, const QString& text) {
    const auto number = NumberFromText(text);
    if (!number || !InFieldRange(key, *number)) return std::nullopt;
    return number;
}

// The range is checked on the double before it is narrowed to float.
std::optional<float> ChannelWeightFromText(const QString& text) {
    const auto number = FieldNumberFromText(JobKey::colorMatrix, text);
    if (!number) return std::nullopt;
    return static_cast<float>(*number);
}

// Truncation comes before the range check. 7.9 gives 7 and -2.5 gives -2, and the result must then
// still lie in the blur field's range.
std::optional<int> BlurAmountFromAnswer(const QString& answer) {
    const auto number = NumberFromText(answer);
    if (!number) return std::nullopt;
    const double whole = std::trunc(*number);
    if (!InFieldRange(JobKey::blurAmount, whole)) return std::nullopt;
    return static_cast<int>(whole);
}

// Non-finite numbers are rejected before any arithmetic. Otherwise the number is rounded and
// subtracted from 100. For example, 30.5 rounds to 30 and gives bar position 70, while 120 gives
// -20, which lies outside the bar, so nothing is returned.
std::optional<int> MirroredBarValue(double number) {
    if (!std::isfinite(number)) return std::nullopt;
    return RoundedWithin(kMirrorBarMax - std::nearbyint(number), kMirrorBarMin, kMirrorBarMax);
}

QString MirroredBoxText(int barValue) { return QString::number(kMirrorBarMax - barValue); }

// The lower clamp is -19, so -20 and below all behave as -19 (1 - 19/20 = 0.05). Examples:
// position 5 gives 1.5, and position 15 gives 1 + 15/5 = 4.0.
float ImageScaleForPosition(int position) {
    // The first band's lowest step also stands for the bar's bottom end.
    const int v = std::clamp(position, kScaleBarMin + 1, kScaleBarMax);
    if (v <= 0) return 1.0f + static_cast<float>(v) / 20.0f;
    if (v <= 10) return 1.0f + static_cast<float>(v) / 10.0f;
    return 1.0f + static_cast<float>(v) / 5.0f;
}

// The split must give exactly two parts, so "1,2,3" fails. Each part is trimmed, so "10, 20" reads
// as (10, 20).
std::optional<QPointF> ParseStartPoint(const QString& answer) {
    if (answer.size() < 3) return std::nullopt;
    const QStringList parts = answer.split(QLatin1Char(','));
    if (parts.size() != 2) return std::nullopt;
    const auto x = NumberFromText(parts[0]);
    const auto y = NumberFromText(parts[1]);
    if (!x || !y || *x < 0 || *y < 0) return std::nullopt;
    // The start point is kept in single precision.
    return QPointF(static_cast<float>(*x), static_cast<float>(*y));
}

QString StartPointDefaultAnswer(float x, float y) {
    return ShortestDecimal(x) + QLatin1Char(',') + ShortestDecimal(y);
}

QString AbbreviatePath(const QString& path) {
    if (path.size() < kAbbreviateFrom) return path;
    return path.left(kAbbreviateHead) + QStringLiteral("...") + path.right(kAbbreviateTail);
}

// CR LF is replaced first so that a Windows line break becomes one space rather than two.
QString WithoutLineBreaks(QString text) {
    text.replace(QLatin1String("\r\n"), QLatin1String(" "));
    text.replace(QLatin1Char('\n'), QLatin1Char(' '));
    text.replace(QLatin1Char('\r'), QLatin1Char(' '));
    return text;
}

QString TextWatermarkLabel(const QString& text) {
    if (text.isEmpty()) return QStringLiteral("文字水印:无");
    return QStringLiteral("文字水印:") + WithoutLineBreaks(text);
}

QString ImageWatermarkLabel(const QString& path) {
    if (path.isEmpty()) return QStringLiteral("图片水印:无");
    return QStringLiteral("图片水印:") + AbbreviatePath(path);
}

QString OutputFolderLabel(const QString& folder) {
    return QStringLiteral("输出文件夹:") + AbbreviatePath(folder);
}

// Only the year is zero-padded (to four digits), so 5 March 2021 reads "2021年3月5日".
QString WatermarkDateText(const QDate& date) {
    return QStringLiteral("%1年%2月%3日").arg(date.year(), 4, 10, QLatin1Char('0')).arg(date.month()).arg(date.day());
}

QString PresetColourName(int index) {
    // This table and the colour table in PresetColour must stay in the same order, because an
    // index selects the same entry in both.
    static const QString kNames[kPresetColourCount] = {
        QStringLiteral("黑色"), QStringLiteral("白色"), QStringLiteral("红色"),
        QStringLiteral("黄色"), QStringLiteral("蓝色"), QStringLiteral("绿色"),
    };
    if (index < 0 || index >= kPresetColourCount) return {};
    return kNames[index];
}

QColor PresetColour(int index) {
    static const QColor kColours[kPresetColourCount] = {
        QColor(0, 0, 0),   QColor(255, 255, 255), QColor(255, 0, 0),
        QColor(255, 255, 0), QColor(0, 0, 255),   QColor(0, 255, 0),
    };
    if (index < 0 || index >= kPresetColourCount) return QColor(0, 0, 0);
    return kColours[index];
}

// The test compares rgb() values, which report alpha as opaque, so the colour's alpha does not
// affect the match. The first matching entry wins.
std::optional<int> PresetColourIndex(const QColor& colour) {
    for (int i = 0; i < kPresetColourCount; ++i)
        if (PresetColour(i).rgb() == colour.rgb()) return i;
    return std::nullopt;
}

// Rounding happens inside the 16-bit range before the sign check. 255.4 gives 255 and 300 is
// capped at 255. 40000 fails the 16-bit range and -1 fails the sign check. -0.4 rounds to zero and
// is accepted as 0.
std::optional<int> ColourComponentFromText(const QString& text) {
    const auto number = NumberFromText(text);
    if (!number) return std::nullopt;
    const auto component = RoundedWithin(*number, std::numeric_limits<std::int16_t>::min(),
                                         std::numeric_limits<std::int16_t>::max());
    if (!component || *component < 0) return std::nullopt;
    return std::min(*component, 255);
}

std::optional<QColor> CustomColour(const QString& red, const QString& green, const QString& blue) {
    const auto r = ColourComponentFromText(red);
    const auto g = ColourComponentFromText(green);
    const auto b = ColourComponentFromText(blue);
    if (!r || !g || !b) return std::nullopt;
    return QColor(*r, *g, *b);
}

// toRgb first converts HSV or other colour specs to RGB. Red (255,0,0) becomes 0x0000FF and blue
// (0,0,255) becomes 0xFF0000.
std::uint32_t ToJobColour(const QColor& colour) {
    const QColor rgb = colour.toRgb();
    return static_cast<std::uint32_t>(rgb.red()) | static_cast<std::uint32_t>(rgb.green()) << 8 |
           static_cast<std::uint32_t>(rgb.blue()) << 16;
}

// Cross-multiplying in 64 bits keeps large sizes from overflowing. For example, an 800×400 picture
// in a 400×300 box is limited by width: h = 400·400/800 = 200, giving the rectangle (0, 50, 400,
// 200). A 200×100 picture in the same box fits unscaled and gives (100, 100, 200, 100).
QRect FitPreview(QSize picture, QSize box) {
    if (picture.isEmpty() || box.isEmpty()) return {};
    const qint64 pw = picture.width(), ph = picture.height();
    const qint64 bw = box.width(), bh = box.height();
    // pw / ph >= bw / bh, compared without division.
    if (pw * bh >= bw * ph) {
        if (pw > bw) {
            const int h = std::max(1, static_cast<int>(std::nearbyint(double(bw) * double(ph) / double(pw))));
            return QRect(0, static_cast<int>((bh - h) / 2), static_cast<int>(bw), h);
        }
    } else if (ph > bh) {
        const int w = std::max(1, static_cast<int>(std::nearbyint(double(bh) * double(pw) / double(ph))));
        return QRect(static_cast<int>((bw - w) / 2), 0, w, static_cast<int>(bh));
    }
    return QRect(static_cast<int>((bw - pw) / 2), static_cast<int>((bh - ph) / 2), static_cast<int>(pw),
                 static_cast<int>(ph));
}

// For a picture shown at (50, 0, 400, 300), a handle centred at (150, 150) gives (0.25, 0.5).
QPointF WatermarkFractions(QPoint handleCentre, QRect shownPicture) {
    if (shownPicture.isEmpty()) return {0, 0};
    const double x = double(handleCentre.x() - shownPicture.left()) / shownPicture.width();
    const double y = double(handleCentre.y() - shownPicture.top()) / shownPicture.height();
    return {std::clamp(x, 0.0, 1.0), std::clamp(y, 0.0, 1.0)};
}

// The centre uses integer division. With left 0 and width 401, the centre is x = 200, so a handle
// centred at x = 210 gives a start point x of 10.
QPointF StartPointFromHandle(QPoint handleCentre, QRect shownPicture) {
    const int centreX = shownPicture.left() + shownPicture.width() / 2;
    const int centreY = shownPicture.top() + shownPicture.height() / 2;
    return QPointF(handleCentre.x() - centreX, handleCentre.y() - centreY);
}

// A picture shown 400 pixels wide gives a horizontal step of 0.0025.
QPointF WatermarkNudgeStep(QSize shownPicture) {
    return {shownPicture.width() > 0 ? 1.0 / shownPicture.width() : 0.0,
            shownPicture.height() > 0 ? 1.0 / shownPicture.height() : 0.0};
}

}  // namespace zamo
