/*
 * Builds the table of job fields, one entry per JobKey, each pairing a text reader with a text
 * writer over one JobSettings member. Builders such as Ranged, Integer, Real, Flag and Text turn a
 * member pointer into those two closures, and At lets the same builders reach members of the frame
 * settings. The table is built on the first call of JobFields and checked to hold each field at
 * its key's enum position, which JobFieldFor(JobKey) relies on. SetJobField parses into a copy, so
 * refused text leaves the job as it was.
 */
#include "batch/job_fields.h"

#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <stdexcept>
#include <limits>

#include "engine/ascii_case.h"
#include "engine/output_formats.h"
#include "ini/ini_section.h"

namespace zamo {
namespace {

// Goes through the public number grammar, so every numeric field reads text the same way.
std::optional<double> ReadNumber(std::string_view s) { return ReadJobNumber(s); }

std::optional<long long> ReadInteger(std::string_view s) {
    long long v = 0;
    // from_chars accepts a leading minus but no plus sign or spaces; the end check refuses
    // trailing text such as "12x".
    auto [end, ec] = std::from_chars(s.data(), s.data() + s.size(), v);
    if (ec != std::errc() || end != s.data() + s.size()) return std::nullopt;
    return v;
}

// Plain decimals, as a person writes them, that read back to the same value.
template <class F>
std::string FloatText(F v) {
    // The read-back is compared after conversion to F, so a float gets the fewest decimals that
    // give back the same float: 0.1f is written as "0.1", not as its longer double value.
    return ShortestDecimalText(double(v), [v](double back) { return F(back) == v; });
}

bool ToMatrix(std::string_view s, double min, double max, ColorMatrix& out) {
    ColorMatrix m{};
    for (int k = 0; k < 25; ++k) {
        const auto comma = s.find(',');
        // Exactly 24 commas are required: a missing comma before the last entry fails, and so does
        // an extra one after it.
        if ((comma == std::string_view::npos) != (k == 24)) return false;
        const auto v = ReadNumber(TrimIniSpace(s.substr(0, comma)));
        // Each entry is trimmed and bounds-checked; out is written only after all 25 entries pass.
        if (!v || *v < min || *v > max) return false;
        // Entries fill the matrix row by row: k = 7 lands in row 1, column 2.
        m[k / 5][k % 5] = float(*v);
        s = comma == std::string_view::npos ? std::string_view{} : s.substr(comma + 1);
    }
    out = m;
    return true;
}

std::string MatrixText(const ColorMatrix& m) {
    std::string text;
    // Written row by row in the same order ToMatrix reads, each entry in its shortest float text.
    for (int k = 0; k < 25; ++k) text += (k ? "," : "") + FloatText(m[k / 5][k % 5]);
    return text;
}

// "#RRGGBB" to a colour with red in the low byte.
bool ToColor(std::string_view s, std::uint32_t& out) {
    if (s.size() != 7 || s[0] != '#') return false;
    unsigned rgb = 0;
    // The unsigned target makes from_chars refuse a minus sign, so all six characters must be hex
    // digits.
    auto [end, ec] = std::from_chars(s.data() + 1, s.data() + 7, rgb, 16);
    if (ec != std::errc() || end != s.data() + 7) return false;
    // Red and blue trade places: "#112233" gives 0x332211.
    out = ((rgb >> 16) & 0xFF) | (rgb & 0xFF00) | ((rgb & 0xFF) << 16);
    return true;
}

std::string ColorText(std::uint32_t c) {
    char buf[8];
    // Reverses ToColor by printing the low byte as red, so 0x332211 is written as "#112233".
    std::snprintf(buf, sizeof buf, "#%02X%02X%02X", c & 0xFF, (c >> 8) & 0xFF, (c >> 16) & 0xFF);
    return buf;
}

bool ToFormat(std::string_view s, std::string& out) {
    const std::string lower = ToLowerAscii(std::string(s));
    for (const char* f : kOutputFormats) {
        if (lower == ToLowerAscii(f)) {
            // Stores the spelling from kOutputFormats rather than the case the text used.
            out = f;
            return true;
        }
    }
    return false;
}

// A file-name prefix must stay a name: no folder parts.
bool ToPrefix(std::string_view s, std::string& out) {
    // The three-character view includes the NUL, which a plain string literal would end at.
    if (s.find_first_of(std::string_view("/\\\0", 3)) != std::string_view::npos) return false;
    out = std::string(s);
    return true;
}

bool ToBool(std::string_view s, bool& out) {
    // Only the exact texts "0" and "1" are accepted; "true" or "yes" are refused.
    if (s != "0" && s != "1") return false;
    out = s == "1";
    return true;
}

// The member `field` of a job: one of the job's own, or of its frame settings.
template <class T>
T& At(JobSettings& j, T JobSettings::*field) {
    return j.*field;
}
template <class T>
const T& At(const JobSettings& j, T JobSettings::*field) {
    return j.*field;
}
template <class T>
T& At(JobSettings& j, T FrameSettings::*field) {
    return j.frame.*field;
}
template <class T>
const T& At(const JobSettings& j, T FrameSettings::*field) {
    return j.frame.*field;
}

// A number field: `read` gives the value a text stands for, nothing for text
// that is no value of the field; the value must then lie in min..max.
template <class T, class Owner>
JobField Ranged(JobKey id, const char* key, const char* label, double min, double max, T Owner::*field,
                std::optional<double> (*read)(std::string_view), std::string (*write)(T)) {
    return {id,
            key,
            label,
            min,
            max,
            [=](std::string_view s, JobSettings& j) {
                const auto v = read(s);
                // The range is checked on the double before conversion to T, so the cast only ever
                // sees values within min..max.
                if (!v || *v < min || *v > max) return false;
                At(j, field) = T(*v);
                return true;
            },
            [=](const JobSettings& j) { return write(At(j, field)); }};
}

std::optional<double> WholeNumber(std::string_view s) {
    const auto v = ReadInteger(s);
    // Integers are handed on as doubles so that Ranged can check them against its bounds.
    return v ? std::optional<double>(double(*v)) : std::nullopt;
}

// A whole number that may be typed with decimals: halves go to the even neighbour.
std::optional<double> RoundedNumber(std::string_view s) {
    const auto v = ReadNumber(s);
    // nearbyint uses the current rounding mode, by default to nearest with ties to even: 2.5 gives
    // 2 and 3.5 gives 4; the rounded value is what the range check sees.
    return v ? std::optional<double>(std::nearbyint(*v)) : std::nullopt;
}

template <class T>
std::string WholeText(T v) {
    return std::to_string(v);
}

template <class T, class Owner>
JobField Integer(JobKey id, const char* key, const char* label, double min, double max, T Owner::*field) {
    return Ranged(id, key, label, min, max, field, WholeNumber, WholeText<T>);
}

JobField Rounded(JobKey id, const char* key, const char* label, double min, double max, int JobSettings::*field) {
    return Ranged(id, key, label, min, max, field, RoundedNumber, WholeText<int>);
}

template <class T>
JobField Real(JobKey id, const char* key, const char* label, double min, double max, T JobSettings::*field) {
    return Ranged(id, key, label, min, max, field, ReadNumber, FloatText<T>);
}

template <class Owner>
JobField Flag(JobKey id, const char* key, bool Owner::*field) {
    // min and max are both 0, so isNumber is false and a refusal names no range; the key also
    // serves as the label.
    return {id,
            key,
            key,
            0,
            0,
            [=](std::string_view s, JobSettings& j) { return ToBool(s, At(j, field)); },
            [=](const JobSettings& j) { return std::string(At(j, field) ? "1" : "0"); }};
}

// Anchor names as job files write them; "center" is read as well.
bool ToAnchor(std::string_view s, int& out) {
    const std::string lower = ToLowerAscii(std::string(s));
    if (lower != "centre" && lower != "center" && lower != "bottom") return false;
    // "center" is read like "centre" but is written back as "centre".
    out = lower == "bottom" ? kAnchorBottom : kAnchorCentre;
    return true;
}

JobField Text(JobKey id, const char* key, std::string JobSettings::*field) {
    return {id,
            key,
            key,
            0,
            0,
            [=](std::string_view s, JobSettings& j) {
                // Any text is taken as it is, the empty text included.
                j.*field = std::string(s);
                return true;
            },
            [=](const JobSettings& j) { return j.*field; }};
}

// Ranges. Where the window lets a box hold a value that the engine limits
// (opacity above 100, blur beyond its largest radius, digits beyond 64), the
// range takes the box's values so that the file keeps what the window holds.
constexpr double kInt32Min = std::numeric_limits<std::int32_t>::min();
constexpr double kInt32Max = std::numeric_limits<std::int32_t>::max();
constexpr double kInt16Max = std::numeric_limits<std::int16_t>::max();
constexpr double kMaxSide = 16383;          // the engine's largest picture side
constexpr double kMaxStartOffset = 100000;  // pixels from the canvas' centre
constexpr double kMaxFraction = 100;        // watermark places, in canvas widths and heights
constexpr double kMaxMatrixEntry = 10000;
constexpr double kMaxOpacityPercent = 100000;
constexpr double kMaxKB = 1 << 20;  // a budget of 1 GB is as good as none

std::vector<JobField> MakeFields() {
    std::vector<JobField> f = {
        Integer(JobKey::sizeMode, "sizeMode", "尺寸", 0, kSizeModeCount - 1, &JobSettings::sizeMode),
        Real(JobKey::width, "width", "宽度", 0, kMaxSide, &JobSettings::width),
        Real(JobKey::height, "height", "高度", 0, kMaxSide, &JobSettings::height),
        Flag(JobKey::cropToFit, "cropToFit", &JobSettings::cropToFit),
        Integer(JobKey::xCutMode, "xCutMode", "xCutMode", 0, 2, &JobSettings::xCutMode),
        Integer(JobKey::yCutMode, "yCutMode", "yCutMode", 0, 2, &JobSettings::yCutMode),
        Real(JobKey::pictureStartX, "pictureStartX", "X", -kMaxStartOffset, kMaxStartOffset,
             &JobSettings::pictureStartX),
        Real(JobKey::pictureStartY, "pictureStartY", "Y", -kMaxStartOffset, kMaxStartOffset,
             &JobSettings::pictureStartY),
        JobField{JobKey::colorMatrix, "colorMatrix", "颜色矩阵", -kMaxMatrixEntry, kMaxMatrixEntry,
                 [](std::string_view s, JobSettings& j) {
                     // The field also carries the entry bounds, so isNumber holds and its refusal
                     // message shows the range; the parse itself checks each of the 25 entries.
                     return ToMatrix(s, -kMaxMatrixEntry, kMaxMatrixEntry, j.colorMatrix);
                 },
                 [](const JobSettings& j) { return MatrixText(j.colorMatrix); }},
        Text(JobKey::borderFile, "borderFile", &JobSettings::borderFile),
        Flag(JobKey::textWatermark, "textWatermark", &JobSettings::textWatermark),
        Text(JobKey::watermarkText, "watermarkText", &JobSettings::watermarkText),
        Text(JobKey::fontName, "fontName", &JobSettings::fontName),
        Rounded(JobKey::textSize, "textSize", "文字大小", 1, 1000, &JobSettings::textSize),
        JobField{JobKey::textColor, "textColor", "textColor", 0, 0,
                 [](std::string_view s, JobSettings& j) { return ToColor(s, j.textColor); },
                 [](const JobSettings& j) { return ColorText(j.textColor); }},
        Integer(JobKey::textPosition, "textPosition", "textPosition", kNoPosition, kCustomPosition,
                &JobSettings::textPosition),
        Real(JobKey::textPosX, "textPosX", "textPosX", -kMaxFraction, kMaxFraction, &JobSettings::textPosX),
        Real(JobKey::textPosY, "textPosY", "textPosY", -kMaxFraction, kMaxFraction, &JobSettings::textPosY),
        Flag(JobKey::imageWatermark, "imageWatermark", &JobSettings::imageWatermark),
        Text(JobKey::watermarkImage, "watermarkImage", &JobSettings::watermarkImage),
        Real(JobKey::imageScale, "imageScale", "缩放", 0.01, 10, &JobSettings::imageScale),
        JobField{JobKey::watermarkOpacity, "watermarkOpacity", "透明度", -kMaxOpacityPercent, kMaxOpacityPercent,
                 [](std::string_view s, JobSettings& j) {
                     const auto v = ReadNumber(s);
                     if (!v || *v < -kMaxOpacityPercent || *v > kMaxOpacityPercent) return false;
                     // The percent is stored as a fraction in the matrix's alpha entry: 50 becomes
                     // 0.5.
                     j.watermarkMatrix[3][3] = float(*v / 100.0);
                     return true;
                 },
                 [](const JobSettings& j) { return OpacityPercentText(j.watermarkMatrix[3][3]); }},
        Integer(JobKey::imagePosition, "imagePosition", "imagePosition", kNoPosition, kCustomPosition,
                &JobSettings::imagePosition),
        Real(JobKey::imagePosX, "imagePosX", "imagePosX", -kMaxFraction, kMaxFraction, &JobSettings::imagePosX),
        Real(JobKey::imagePosY, "imagePosY", "imagePosY", -kMaxFraction, kMaxFraction, &JobSettings::imagePosY),
        Integer(JobKey::rotationMode, "rotationMode", "rotationMode", 0, 6, &JobSettings::rotationMode),
        Integer(JobKey::blurAmount, "blurAmount", "模糊量", kInt32Min, kInt32Max, &JobSettings::blurAmount),
        JobField{JobKey::outputFormat, "outputFormat", "格式", 0, 0,
                 [](std::string_view s, JobSettings& j) { return ToFormat(s, j.outputFormat); },
                 [](const JobSettings& j) { return j.outputFormat; }},
        Integer(JobKey::jpegQuality, "jpegQuality", "JPG质量", 0, 100, &JobSettings::jpegQuality),
        Integer(JobKey::maxKB, "maxKB", "文件大小上限", 0, kMaxKB, &JobSettings::maxKB),
        Integer(JobKey::sharpen, "sharpen", "锐化", 0, 2, &JobSettings::sharpen),
        Flag(JobKey::rename, "rename", &JobSettings::rename),
        JobField{JobKey::renamePrefix, "renamePrefix", "文件名前缀", 0, 0,
                 [](std::string_view s, JobSettings& j) { return ToPrefix(s, j.renamePrefix); },
                 [](const JobSettings& j) { return j.renamePrefix; }},
        Integer(JobKey::digits, "digits", "数字位数", 0, kInt16Max, &JobSettings::digits),
        Flag(JobKey::saveErrorLog, "saveErrorLog", &JobSettings::saveErrorLog),
        Text(JobKey::outputFolder, "outputFolder", &JobSettings::outputFolder),
        Flag(JobKey::frameProduct, "frameProduct", &FrameSettings::frameProduct),
        Integer(JobKey::fillPercent, "fillPercent", "填充比例", 50, 100, &FrameSettings::fillPercent),
        JobField{JobKey::backgroundColor, "backgroundColor", "backgroundColor", 0, 0,
                 [](std::string_view s, JobSettings& j) { return ToColor(s, j.frame.backgroundColor); },
                 [](const JobSettings& j) { return ColorText(j.frame.backgroundColor); }},
        Integer(JobKey::backgroundTolerance, "backgroundTolerance", "背景容差", 1, 100,
                &FrameSettings::backgroundTolerance),
        Flag(JobKey::keepShadow, "keepShadow", &FrameSettings::keepShadow),
        JobField{JobKey::productAnchor, "productAnchor", "productAnchor", 0, 0,
                 [](std::string_view s, JobSettings& j) { return ToAnchor(s, j.frame.productAnchor); },
                 [](const JobSettings& j) {
                     return std::string(j.frame.productAnchor == kAnchorBottom ? "bottom" : "centre");
                 }},
        Text(JobKey::renameTemplate, "renameTemplate", &JobSettings::renameTemplate),
    };
    // JobFieldFor(JobKey) indexes the table: a field out of its key's place is a programming error.
    for (std::size_t i = 0; i < f.size(); ++i)
        if (f[i].id != JobKey(i)) throw std::logic_error("job field " + f[i].key + " out of its key's place");
    // Together with the loop above, this makes each key's enum value its index in the table.
    if (f.size() != kJobKeyCount) throw std::logic_error("a job key without its field");
    return f;
}

std::string RangeText(const JobField& field) {
    // Each bound is printed with the fewest decimals that read back exactly, so imageScale's range
    // reads "0.01 到 10".
    return ShortestDecimalText(field.min, [&](double v) { return v == field.min; }) + " 到 " +
           ShortestDecimalText(field.max, [&](double v) { return v == field.max; });
}

}  // namespace

const std::vector<JobField>& JobFields() {
    // Built once, on first use; if MakeFields throws, the exception reaches that caller.
    static const std::vector<JobField> fields = MakeFields();
    return fields;
}

const JobField* FindJobField(std::string_view key) {
    const std::string lower = ToLowerAscii(std::string(key));
    // Both sides are lowered, so "WIDTH" finds width; the scan is linear over the table.
    for (const JobField& f : JobFields())
        if (ToLowerAscii(f.key) == lower) return &f;
    return nullptr;
}

const JobField& JobFieldFor(std::string_view key) {
    const JobField* field = FindJobField(key);
    if (!field) throw std::logic_error("no job field " + std::string(key));
    return *field;
}

// Indexes the table directly, which is valid because MakeFields checked that each key sits at its
// own position.
const JobField& JobFieldFor(JobKey key) { return JobFields()[std::size_t(key)]; }

std::optional<std::string> SetJobField(JobSettings& job, std::string_view key, std::string_view text) {
    const JobField* field = FindJobField(key);
    if (!field) return UnknownKeyMessage(key);
    return SetJobField(job, field->id, text);
}

std::optional<std::string> SetJobField(JobSettings& job, JobKey key, std::string_view text) {
    const JobField* field = &JobFieldFor(key);
    // The parse writes into a copy, so job changes only when the parse succeeds, whatever the
    // parser touched along the way.
    JobSettings changed = job;
    if (field->parse(text, changed)) {
        job = std::move(changed);
        return std::nullopt;
    }
    std::string message = BadValueMessage(field->key, text);
    // For a number the message adds its range: width refused as "abc" ends with " (应为 0 到 16383
    // 之间的数)".
    if (field->isNumber()) message += " (应为 " + RangeText(*field) + " 之间的数)";
    return message;
}

bool InFieldRange(JobKey key, double value) {
    const JobField& field = JobFieldFor(key);
    // Non-finite values are refused outright, before the bounds are compared.
    return std::isfinite(value) && value >= field.min && value <= field.max;
}

std::string OutOfRangeMessage(const JobField& field) {
    return "【错误提示】" + field.label + "应为 " + RangeText(field) + " 之间的数。";
}

std::optional<double> ReadJobNumber(std::string_view text) {
    // Read in full: "12abc" is not a number.
    double v = 0;
    auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), v);
    // from_chars would take the spellings "inf" and "nan"; the isfinite check is what refuses
    // them, and the end check refuses trailing text.
    if (ec != std::errc() || end != text.data() + text.size() || !std::isfinite(v)) return std::nullopt;
    return v;
}

std::string ShortestDecimalText(double value, const std::function<bool(double)>& same) {
    char buf[64];
    // Tries 0 through 9 fixed decimals and returns the first text that `same` accepts once read
    // back: for 0.1, "0" fails and "0.1" passes.
    for (int decimals = 0; decimals <= 9; ++decimals) {
        auto [end, ec] = std::to_chars(buf, buf + sizeof buf, value, std::chars_format::fixed, decimals);
        if (ec != std::errc()) break;
        const std::string text(buf, end);
        // Rounding a small negative value to fixed decimals can give "-0", which is returned as
        // "0".
        if (const auto back = ReadNumber(text); back && same(*back)) return text == "-0" ? "0" : text;
    }
    // When no fixed text of up to 9 decimals passes, the shortest round-trip form is used, which
    // may be scientific; "0" is returned if even that does not fit the buffer.
    auto [end, ec] = std::to_chars(buf, buf + sizeof buf, value);
    return ec == std::errc() ? std::string(buf, end) : std::string("0");
}

std::string OpacityPercentText(float opacity) {
    // The read-back divides by 100 in float and compares with the stored float, so 0.5f is written
    // as "50" and the text reads back to exactly the stored opacity.
    return ShortestDecimalText(double(opacity) * 100.0, [&](double v) { return float(v / 100.0) == opacity; });
}

}  // namespace zamo
