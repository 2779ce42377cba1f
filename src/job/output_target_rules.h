#pragma once
// The rules behind the output-targets dialog and the preview's target bar, as
// plain functions: what a target's row reads, how a box's text becomes one of
// a target's keys (checked by the job's field table, as a job file is), which
// target the preview shows, and what the size figure beside it says.

#include <QPoint>
#include <QRect>
#include <QSize>
#include <QString>
#include <QStringList>

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

#include "engine/job_settings.h"

namespace zamo {

// The columns of a target's row, as the dialog's table shows them.
struct TargetRow {
    QString size, crop, format, quality, budget, sharpen, folder;
};
QStringList TargetColumnTitles();
TargetRow TargetRowFor(const JobSettings& job, int index);

// The entries of the sharpen list, by the value of `sharpen`.
QStringList SharpenEntries();

// The value text of `key` for target `index`: the target's own value, or the
// job's when the target does not name the key.
QString TargetValueText(const JobSettings& job, int index, std::string_view key);

// Sets `key` of target `index` from a box's text. The message of the job's
// field table when the text is refused; the job is then unchanged. The key
// "folder" takes any text: TargetsError judges the folders together.
std::optional<QString> SetTargetKey(JobSettings& job, int index, std::string_view key, const QString& text);

// Choosing size preset `mode` for target `index`: its mode and the width and
// height the preset writes, as the job panel's size list does.
void SetTargetSizeMode(JobSettings& job, int index, int mode);

// A new target after the others, with the keys of target `copyOf` (none when
// it is out of range) and a folder no other target uses. Returns its index.
int AddTarget(JobSettings& job, int copyOf);
void RemoveTarget(JobSettings& job, int index);

// The target the preview shows for the window's choice `chosen`: -1 for a job
// without targets, else `chosen` kept within the targets (the first when
// `chosen` is out of range).
int ShownTarget(const JobSettings& job, int chosen);
// The job the preview renders: the shown target's settings, or the job itself.
JobSettings PreviewJob(const JobSettings& job, int chosen);
// The entry of target `index` in the preview's target list.
QString TargetChoiceText(const JobSettings& job, int index);

// What the preview learned about the file a run would write.
struct EncodedSize {
    bool fits = false;               // a file within the budget was made
    std::size_t bytes = 0;           // its size
    int quality = 0;                 // its quality
    std::size_t smallestBytes = 0;   // the smallest file tried, when none fits
    int maxKB = 0;                   // the budget, 0 for none
    std::string format;
    std::optional<std::string> error;  // the file could not be made
};

// The figure beside the preview: "输出大小: 85.3 KB" with the budget and the
// quality reached, or "超过上限 …" with the smallest size reached.
QString EncodedSizeText(const EncodedSize& size);
// Bytes as KB of 1024 bytes, one decimal.
QString KilobyteText(std::size_t bytes);

// Where the dialog (its frame `dialog` in size) goes so that the window's
// preview stays in sight while targets are edited: beside `window` (its frame)
// on the right, else on the left, top edges level and kept on `screen`;
// std::nullopt when neither side has room.
std::optional<QPoint> BesideWindow(QRect window, QSize dialog, QRect screen);

}  // namespace zamo
