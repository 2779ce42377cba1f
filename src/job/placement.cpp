/*
 * Turns pointer and arrow-key input on the shown preview into job edits for the start point or one
 * watermark. Press shows the handle only while Active, Drag moves it, and Release hides it and
 * returns a copy of the job with the new position. Nudge moves the target without a drag. The mode
 * set by PlaceWatermark or PlaceStartPoint decides which fields each step writes.
 */
#include "job/placement.h"

#include <QRect>

#include "job/job_panel_rules.h"

namespace zamo {

void Placement::PlaceWatermark(bool image) {
    image_ = image;
    // Choosing a watermark ends start-point placement, so the two modes never hold together.
    startPoint_ = false;
}

bool Placement::Active(const JobSettings& job) const {
    return (job.textWatermark && job.textPosition == kCustomPosition) ||
           (job.imageWatermark && job.imagePosition == kCustomPosition) || startPoint_;
}

void Placement::ShowHandle(QSize shown, const JobSettings& job) {
    // In start-point mode the handle starts at the shown picture's centre. Watermark positions are
    // fractions of the shown size: textPosX 0.25 on an 800-pixel-wide picture puts the handle at x
    // 200.
    QPoint at(shown.width() / 2, shown.height() / 2);
    if (!startPoint_) {
        at = QPoint(int((image_ ? job.imagePosX : job.textPosX) * shown.width()),
                    int((image_ ? job.imagePosY : job.textPosY) * shown.height()));
    }
    handle_ = at;
    handleVisible_ = true;
}

bool Placement::Press(QPoint at, const JobSettings& job) {
    if (!Active(job)) return false;
    handle_ = at;
    handleVisible_ = true;
    return true;
}

void Placement::Drag(QPoint at) {
    if (handleVisible_) handle_ = at;
}

std::optional<JobSettings> Placement::Release(QPoint at, QSize shown, const JobSettings& job) {
    // A release with no handle showing changes nothing. That covers a release with no successful
    // Press before it, and one after Nudge hid the handle.
    if (!handleVisible_) return std::nullopt;
    handleVisible_ = false;
    handle_ = at;
    JobSettings placed = job;
    const QRect picture(QPoint(0, 0), shown);
    if (startPoint_) {
        const QPointF start = StartPointFromHandle(at, picture);
        placed.pictureStartX = float(start.x());
        placed.pictureStartY = float(start.y());
    } else {
        const QPointF f = WatermarkFractions(at, picture);
        (image_ ? placed.imagePosX : placed.textPosX) = f.x();
        (image_ ? placed.imagePosY : placed.textPosY) = f.y();
    }
    return placed;
}

JobSettings Placement::Nudge(int dx, int dy, QSize shown, const JobSettings& job) {
    handleVisible_ = false;
    JobSettings moved = job;
    if (startPoint_) {
        // The start point moves one whole canvas unit per key, not scaled by the shown size.
        moved.pictureStartX += float(dx);
        moved.pictureStartY += float(dy);
        return moved;
    }
    const QPointF step = WatermarkNudgeStep(shown);
    (image_ ? moved.imagePosX : moved.textPosX) += dx * step.x();
    (image_ ? moved.imagePosY : moved.textPosY) += dy * step.y();
    return moved;
}

}  // namespace zamo
