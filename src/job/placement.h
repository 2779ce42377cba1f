#pragma once
// Placing the watermarks and the main picture's start point on the preview,
// as a plain state machine: the widget feeds it presses, drags, releases and
// arrow keys in the shown picture's coordinates, and takes back where the
// handle stands and the job to commit. Nothing here draws.

#include <QPoint>
#include <QSize>

#include <optional>

#include "engine/job_settings.h"

namespace zamo {

class Placement {
public:
    // The position boxes' "自定义": the handle moves the image watermark
    // (`image`) or the text watermark; the start point is no longer placed.
    void PlaceWatermark(bool image);
    bool placingImage() const { return image_; }
    // The start-point command: the handle moves the main picture's start point.
    void PlaceStartPoint() { startPoint_ = true; }
    bool placingStartPoint() const { return startPoint_; }

    // Placement is active while a watermark switched on stands on "自定义",
    // or while the start point is being placed.
    bool Active(const JobSettings& job) const;

    bool handleVisible() const { return handleVisible_; }
    QPoint handle() const { return handle_; }  // the handle's centre in the shown picture

    // Shows the handle where the target now stands in a shown picture of `shown` pixels.
    void ShowHandle(QSize shown, const JobSettings& job);
    // A left press: with placement active the handle shows under the pointer; returns whether it did.
    bool Press(QPoint at, const JobSettings& job);
    // A move with the left button held: the handle follows while it shows.
    void Drag(QPoint at);
    // The release: the handle hides; returns the job with the target where the
    // drag ended, or nothing when no handle was being dragged.
    std::optional<JobSettings> Release(QPoint at, QSize shown, const JobSettings& job);
    // One arrow-key step: the start point moves one canvas pixel, a watermark
    // one screen pixel of the shown picture. The handle hides.
    JobSettings Nudge(int dx, int dy, QSize shown, const JobSettings& job);

private:
    bool startPoint_ = false;
    bool image_ = false;  // the watermark the handle moves: the image's, else the text's
    bool handleVisible_ = false;
    QPoint handle_;
};

}  // namespace zamo
