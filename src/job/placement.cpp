#include "job/placement.h"

#include <QRect>

#include "job/job_panel_rules.h"

namespace zamo {
namespace {

bool ImageTarget(const JobSettings& job) { return job.dragTarget == -1; }

}  // namespace

void Placement::PlaceWatermark(bool image, JobSettings& job) {
    job.dragTarget = image ? -1 : 0;
    startPoint_ = false;
}

bool Placement::Active(const JobSettings& job) const {
    return (job.textWatermark && job.textPosition == kCustomPosition) ||
           (job.imageWatermark && job.imagePosition == kCustomPosition) || startPoint_;
}

void Placement::ShowHandle(QSize shown, const JobSettings& job) {
    QPoint at(shown.width() / 2, shown.height() / 2);
    if (!startPoint_) {
        const bool image = ImageTarget(job);
        at = QPoint(int((image ? job.imagePosX : job.textPosX) * shown.width()),
                    int((image ? job.imagePosY : job.textPosY) * shown.height()));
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
        (ImageTarget(job) ? placed.imagePosX : placed.textPosX) = f.x();
        (ImageTarget(job) ? placed.imagePosY : placed.textPosY) = f.y();
    }
    return placed;
}

JobSettings Placement::Nudge(int dx, int dy, QSize shown, const JobSettings& job) {
    handleVisible_ = false;
    JobSettings moved = job;
    if (startPoint_) {
        moved.pictureStartX += float(dx);
        moved.pictureStartY += float(dy);
        return moved;
    }
    const QPointF step = WatermarkNudgeStep(shown);
    (ImageTarget(job) ? moved.imagePosX : moved.textPosX) += dx * step.x();
    (ImageTarget(job) ? moved.imagePosY : moved.textPosY) += dy * step.y();
    return moved;
}

}  // namespace zamo
