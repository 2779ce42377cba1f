/*
 * Turns a job's list of output targets into row texts, box values and preview choices, and writes
 * box text back into a target's keys. Each function that takes an index first checks it with
 * InRange and returns an empty result, a message or nothing when it is out of range. Values are
 * read through TargetSettings, the settings a target yields from the job. Writes are checked with
 * SetJobField on a copy of those settings before being stored as text in the target's keys list.
 * The last functions format the preview's encoded-size figure and place the dialog beside the
 * window.
 */
#include "job/output_target_rules.h"

#include <algorithm>
#include <set>

#include "batch/job_fields.h"
#include "batch/output_targets.h"
#include "engine/ascii_case.h"
#include "engine/fit_geometry.h"
#include "engine/save_picture.h"
#include "job/job_panel_rules.h"

namespace zamo {
namespace {

constexpr std::size_t kKilobyte = 1024;

// Valid indices run from 0 to size-1; a negative index, including the -1 that means no choice, is
// out of range.
bool InRange(const JobSettings& job, int index) { return index >= 0 && index < int(job.targets.size()); }

// Ten significant digits in %g style, with no trailing zeros, so 1280 prints as 1280 and 0.5 as
// 0.5.
QString Number(double value) { return QString::number(value, 'g', 10); }

QString SizeText(const JobSettings& settings) {
    switch (settings.sizeMode) {
        case kLimitWidth:
            // Limit-width mode names only the width, so width 800 gives 宽800.
            return QStringLiteral("宽%1").arg(Number(settings.width));
        case kFitBorder:
            return QStringLiteral("适应边框");
        case kOriginalSize:
            return QStringLiteral("原始尺寸");
        default: {
            // Any other mode shows the width × height that TargetSize derives for that mode from
            // the settings' width and height.
            const SizeF size = TargetSize(settings.sizeMode, {settings.width, settings.height}, 1, 1, std::nullopt);
            return QStringLiteral("%1×%2").arg(Number(size.width), Number(size.height));
        }
    }
}

}  // namespace

QStringList TargetColumnTitles() {
    return {QStringLiteral("尺寸"),    QStringLiteral("裁剪"), QStringLiteral("格式"),  QStringLiteral("质量"),
            QStringLiteral("大小上限"), QStringLiteral("锐化"), QStringLiteral("文件夹")};
}

QStringList SharpenEntries() { return {QStringLiteral("不锐化"), QStringLiteral("轻度"), QStringLiteral("强烈")}; }

TargetRow TargetRowFor(const JobSettings& job, int index) {
    // An out-of-range index yields a row of empty texts.
    if (!InRange(job, index)) return {};
    const JobSettings s = TargetSettings(job, job.targets[index]);
    TargetRow row;
    row.size = SizeText(s);
    // Shows a dash when the size mode cannot crop, and otherwise crop or stretch according to
    // cropToFit.
    row.crop = !ModeMayCrop(s.sizeMode) ? QStringLiteral("-") : s.cropToFit ? QStringLiteral("裁剪") : QStringLiteral("拉伸");
    row.format = QString::fromStdString(s.outputFormat);
    row.quality = FormatHasQuality(s.outputFormat) ? QString::number(s.jpegQuality) : QStringLiteral("-");
    // A budget of 0 or less reads as unlimited.
    row.budget = s.maxKB > 0 ? QStringLiteral("%1 KB").arg(s.maxKB) : QStringLiteral("不限");
    const QStringList sharpen = SharpenEntries();
    // A sharpen value outside the list's entries is shown as its number instead of an entry.
    row.sharpen = s.sharpen >= 0 && s.sharpen < sharpen.size() ? sharpen[s.sharpen] : QString::number(s.sharpen);
    // The folder comes from the target itself, not from the merged settings.
    row.folder = QString::fromStdString(job.targets[index].folder);
    return row;
}

QString TargetValueText(const JobSettings& job, int index, std::string_view key) {
    if (!InRange(job, index)) return {};
    // The key is lower-cased before it is compared with kTargetFolderKey, because the folder lives
    // on the target rather than in the field table.
    if (ToLowerAscii(std::string(key)) == kTargetFolderKey) return QString::fromStdString(job.targets[index].folder);
    return QString::fromStdString(JobFieldFor(key).format(TargetSettings(job, job.targets[index])));
}

std::optional<QString> SetTargetKey(JobSettings& job, int index, std::string_view key, const QString& text) {
    if (!InRange(job, index)) return QStringLiteral("没有这个输出规格");
    OutputTarget& target = job.targets[index];
    if (ToLowerAscii(std::string(key)) == kTargetFolderKey) {
        target.folder = text.trimmed().toStdString();
        return std::nullopt;
    }
    // outputFolder in any letter case is refused, since a target's folder goes through the folder
    // key.
    if (ToLowerAscii(std::string(key)) == "outputfolder") return QStringLiteral("输出规格中不能设置 outputFolder, 请用 folder");
    // Checked on the target's own settings, so the message is the one a job file gets.
    JobSettings probe = TargetSettings(job, target);
    // A refused text returns SetJobField's message and leaves the target untouched, because only
    // probe was changed.
    if (auto error = SetJobField(probe, key, text.trimmed().toStdString())) return QString::fromStdString(*error);
    const JobField& field = JobFieldFor(key);
    // The stored text is the field's own formatting of the accepted value, not the typed text.
    const std::string value = field.format(probe);
    // An existing entry for the field, matched case-insensitively, has its value replaced and
    // keeps its key spelling; otherwise the field's key is appended, so repeated edits of one
    // field keep updating one entry.
    auto same = std::find_if(target.keys.begin(), target.keys.end(),
                             [&](const auto& kv) { return ToLowerAscii(kv.first) == ToLowerAscii(field.key); });
    if (same != target.keys.end()) {
        same->second = value;
    } else {
        target.keys.emplace_back(field.key, value);
    }
    return std::nullopt;
}

void SetTargetSizeMode(JobSettings& job, int index, int mode) {
    // An unknown preset or an out-of-range index changes nothing; otherwise mode, width and height
    // are written in that order, and any message from SetTargetKey is ignored.
    const auto preset = SizePresetFor(mode);
    if (!preset || !InRange(job, index)) return;
    SetTargetKey(job, index, "sizeMode", QString::number(mode));
    SetTargetKey(job, index, "width", preset->width);
    SetTargetKey(job, index, "height", preset->height);
}

int AddTarget(JobSettings& job, int copyOf) {
    OutputTarget target;
    // Only the keys are copied; the folder is always chosen fresh below.
    if (InRange(job, copyOf)) target.keys = job.targets[copyOf].keys;
    std::set<std::string> used;
    for (const OutputTarget& t : job.targets) used.insert(t.folder);
    // The search starts at target<count+1> and counts up to the first unused name, so with folders
    // target1, target2 and target4 it tries target4 and settles on target5.
    for (int n = int(job.targets.size()) + 1;; ++n) {
        target.folder = "target" + std::to_string(n);
        if (!used.count(target.folder)) break;
    }
    job.targets.push_back(std::move(target));
    // The new target is last, so its index equals the old count.
    return int(job.targets.size()) - 1;
}

void RemoveTarget(JobSettings& job, int index) {
    if (InRange(job, index)) job.targets.erase(job.targets.begin() + index);
}

int ShownTarget(const JobSettings& job, int chosen) {
    if (job.targets.empty()) return -1;
    // An out-of-range choice, including -1, falls back to the first target.
    return InRange(job, chosen) ? chosen : 0;
}

JobSettings PreviewJob(const JobSettings& job, int chosen) {
    const int shown = ShownTarget(job, chosen);
    // Without targets the preview renders the job as it stands.
    return shown < 0 ? job : TargetSettings(job, job.targets[shown]);
}

QString TargetChoiceText(const JobSettings& job, int index) {
    if (!InRange(job, index)) return {};
    const TargetRow row = TargetRowFor(job, index);
    // Entries are numbered from 1, so index 0 with folder target1 reads "1. target1 (size
    // format)".
    return QStringLiteral("%1. %2 (%3 %4)").arg(index + 1).arg(row.folder, row.size, row.format);
}

QString KilobyteText(std::size_t bytes) {
    // Divides by 1024 and keeps one decimal, so 87347 bytes give 85.3 KB.
    return QStringLiteral("%1 KB").arg(double(bytes) / kKilobyte, 0, 'f', 1);
}

QString EncodedSizeText(const EncodedSize& size) {
    // An encoding error takes precedence over everything else, and an over-budget result shows the
    // budget and the smallest file tried instead of the size.
    if (size.error) return QStringLiteral("输出大小: 无法生成 (%1)").arg(QString::fromStdString(*size.error));
    if (!size.fits)
        return QStringLiteral("超过上限 %1 KB: 最小 %2").arg(size.maxKB).arg(KilobyteText(size.smallestBytes));
    QString text = QStringLiteral("输出大小: ") + KilobyteText(size.bytes);
    if (size.maxKB > 0) text += QStringLiteral(" / 上限 %1 KB").arg(size.maxKB);
    // Quality is added only for formats that have one.
    if (FormatHasQuality(size.format)) text += QStringLiteral(", 质量 %1").arg(size.quality);
    return text;
}

std::optional<QPoint> BesideWindow(QRect window, QSize dialog, QRect screen) {
    // A dialog taller than the screen fits on neither side.
    if (dialog.height() > screen.height()) return std::nullopt;
    // QRect::bottom() is the last row inside, so bottom()+1 minus the height keeps the dialog's
    // last row on screen; screen rows 0..1079 and a dialog 600 high allow tops from 0 to 480.
    const int top = std::clamp(window.top(), screen.top(), screen.bottom() + 1 - dialog.height());
    // On the right, the dialog's last column, window.right()+width, must stay at or before
    // screen.right(); with window right 1000, dialog width 600 and screen right 1919, the dialog
    // goes at x 1001.
    if (window.right() + dialog.width() <= screen.right()) return QPoint(window.right() + 1, top);
    // On the left, the dialog ends one column before the window and its first column must be on
    // screen; window left 700 and dialog width 600 give x 100.
    if (window.left() - dialog.width() >= screen.left()) return QPoint(window.left() - dialog.width(), top);
    return std::nullopt;
}

}  // namespace zamo
