#pragma once
// One rule set per job field: its key in job files, the range a number must
// lie in, how a value is read from text and written back. The job file reader
// and writer, the window's boxes and the chooser all go through this table, so
// every value the window can hold is one a job file stores and reads back.

#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/job_settings.h"

namespace zamo {

// The job's fields, in the order of the table and of a written job file.
enum class JobKey {
    sizeMode,
    width,
    height,
    cropToFit,
    xCutMode,
    yCutMode,
    pictureStartX,
    pictureStartY,
    colorMatrix,
    borderFile,
    textWatermark,
    watermarkText,
    fontName,
    textSize,
    textColor,
    textPosition,
    textPosX,
    textPosY,
    imageWatermark,
    watermarkImage,
    imageScale,
    watermarkOpacity,
    imagePosition,
    imagePosX,
    imagePosY,
    rotationMode,
    blurAmount,
    outputFormat,
    jpegQuality,
    maxKB,
    sharpen,
    rename,
    renamePrefix,
    digits,
    saveErrorLog,
    outputFolder,
    frameProduct,
    fillPercent,
    backgroundColor,
    backgroundTolerance,
    keepShadow,
    productAnchor,
    renameTemplate,
};
inline constexpr int kJobKeyCount = int(JobKey::renameTemplate) + 1;

struct JobField {
    JobKey id;
    std::string key;
    std::string label;  // how the window names the field in its messages
    // Numbers: the closed range a value must lie in. Other fields: both 0.
    double min = 0;
    double max = 0;
    // Reads `text` into the job; false when the text is not a value of the field.
    std::function<bool(std::string_view text, JobSettings& job)> parse;
    // The field's value as text that `parse` reads back to the same value.
    std::function<std::string(const JobSettings& job)> format;

    bool isNumber() const { return min != max; }
};

// Every field a job file stores, in the order the writer puts them.
const std::vector<JobField>& JobFields();

// The field with this key, matched without regard to ASCII case.
const JobField* FindJobField(std::string_view key);

// The field with this key; the key must be one of the table's.
const JobField& JobFieldFor(std::string_view key);
const JobField& JobFieldFor(JobKey key);

// Sets one field from text as a job file or a box gives it. Returns the
// message naming the key (and the range, for numbers) when the text is
// refused; the job is then unchanged.
std::optional<std::string> SetJobField(JobSettings& job, std::string_view key, std::string_view text);
std::optional<std::string> SetJobField(JobSettings& job, JobKey key, std::string_view text);

// Whether `value` lies in the numeric range of the field `key`.
bool InFieldRange(JobKey key, double value);

// The one grammar of numbers in job files and boxes: plain decimal notation,
// an optional leading minus, nothing around it. "inf", "nan", "+3" and "12abc"
// are not numbers.
std::optional<double> ReadJobNumber(std::string_view text);

// The window's message for a value outside a field's range.
std::string OutOfRangeMessage(const JobField& field);

// The shortest decimal text of `value` (fixed notation, at most 9 decimals)
// for which `same` holds once read back; the exact text when none is shorter.
std::string ShortestDecimalText(double value, const std::function<bool(double)>& same);

// The opacity entry of the watermark matrix as the percent a box or job file shows.
std::string OpacityPercentText(float opacity);

}  // namespace zamo
