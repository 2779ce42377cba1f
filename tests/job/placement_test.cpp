// Placing watermarks and the start point, without a window.

#include "job/placement.h"

#include <gtest/gtest.h>

namespace zamo {
namespace {

// Tests Placement, which lets a mouse gesture or the arrow keys place a custom-positioned
// watermark or the picture's start point and turns that into new JobSettings values. A press
// starts a gesture only when the job makes placement active, a drag moves only the on-screen
// handle, and the release commits once, converting the point on the shown picture into the units
// of the thing being placed. WithTextOnCustom gives the common fixture: a text watermark switched
// on at kCustomPosition.
JobSettings WithTextOnCustom() {
    JobSettings job;
    job.textWatermark = true;
    job.watermarkText = "Zamo";
    job.textPosition = kCustomPosition;
    return job;
}

TEST(Placement, ActiveOnlyForASwitchedOnWatermarkOnCustomOrTheStartPoint) {
    struct Case {
        const char* name;
        bool text, image;
        int textPosition, imagePosition;
        bool startPoint, active;
    } cases[] = {
        {"nothing on", false, false, kCustomPosition, kCustomPosition, false, false},
        {"text on custom", true, false, kCustomPosition, kNoPosition, false, true},
        {"text on a corner", true, false, kTopLeft, kNoPosition, false, false},
        {"image on custom", false, true, kNoPosition, kCustomPosition, false, true},
        {"image off on custom", false, false, kNoPosition, kCustomPosition, false, false},
        {"start point", false, false, kNoPosition, kNoPosition, true, true},
    };
    // Active holds only for a switched-on watermark at kCustomPosition, or while the start point
    // is being placed whatever the watermarks say.
    for (const Case& c : cases) {
        JobSettings job;
        job.textWatermark = c.text;
        job.imageWatermark = c.image;
        job.textPosition = c.textPosition;
        job.imagePosition = c.imagePosition;
        Placement placement;
        if (c.startPoint) placement.PlaceStartPoint();
        EXPECT_EQ(placement.Active(job), c.active) << c.name;
    }
}

TEST(Placement, ADragMovesOnlyTheHandleAndTheReleaseCommitsOnce) {
    const QSize shown(400, 200);
    Placement placement;
    JobSettings job = WithTextOnCustom();
    // false aims the gesture at the text watermark; true aims it at the image watermark.
    placement.PlaceWatermark(false);
    EXPECT_FALSE(placement.Release({10, 10}, shown, job)) << "no press, nothing to commit";
    ASSERT_TRUE(placement.Press({10, 10}, job));
    // A drag changes only the handle; nothing reaches the job before the release.
    placement.Drag({200, 50});
    EXPECT_EQ(placement.handle(), QPoint(200, 50));
    // Releasing at (400, 200) on a 400×200 shown picture gives 400/400 and 200/200, so both
    // fractions are 1.0.
    const auto placed = placement.Release({400, 200}, shown, job);
    ASSERT_TRUE(placed);
    EXPECT_EQ(placed->textPosX, 1.0);
    EXPECT_EQ(placed->textPosY, 1.0);
    EXPECT_EQ(placed->imagePosX, 0.0) << "the other watermark stays";
    EXPECT_FALSE(placement.handleVisible());
    EXPECT_FALSE(placement.Release({5, 5}, shown, *placed)) << "a second release commits nothing";
}

TEST(Placement, TargetsAndTheirUnits) {
    struct Case {
        const char* name;
        bool image, startPoint;
        QPoint release;
        double textX, imageX;
        float startX, startY;
    } cases[] = {
        {"text: fraction of the shown width", false, false, {100, 100}, 0.25, 0, 0, 0},
        {"image: fraction, beyond the picture held at the edge", true, false, {500, 100}, 0, 1.0, 0, 0},
        {"start point: screen pixels from the centre", false, true, {210, 90}, 0, 0, 10, -10},
    };
    for (const Case& c : cases) {
        Placement placement;
        JobSettings job = WithTextOnCustom();
        job.imageWatermark = true;
        job.imagePosition = kCustomPosition;
        placement.PlaceWatermark(c.image);
        // Calling PlaceStartPoint after PlaceWatermark makes the start point the target of the
        // gesture.
        if (c.startPoint) placement.PlaceStartPoint();
        ASSERT_TRUE(placement.Press({0, 0}, job)) << c.name;
        // Traced on 400×200: text at x 100 gives 100/400 = 0.25; the image at x 500 would be 1.25
        // and is held at 1.0; the start point at (210, 90) against the centre (200, 100) gives 10
        // and -10.
        const auto placed = placement.Release(c.release, {400, 200}, job);
        ASSERT_TRUE(placed) << c.name;
        EXPECT_EQ(placed->textPosX, c.textX) << c.name;
        EXPECT_EQ(placed->imagePosX, c.imageX) << c.name;
        EXPECT_EQ(placed->pictureStartX, c.startX) << c.name;
        EXPECT_EQ(placed->pictureStartY, c.startY) << c.name;
    }
}

TEST(Placement, ArrowKeysNudgeOneScreenPixelOrOneCanvasPixel) {
    Placement placement;
    JobSettings job = WithTextOnCustom();
    placement.PlaceWatermark(false);
    placement.ShowHandle({400, 200}, job);
    EXPECT_TRUE(placement.handleVisible());
    // A watermark nudge moves one screen pixel, stored as a fraction: 1/400 across and -1/200
    // down; nudging also hides the handle.
    job = placement.Nudge(1, 0, {400, 200}, job);
    job = placement.Nudge(0, -1, {400, 200}, job);
    EXPECT_DOUBLE_EQ(job.textPosX, 1.0 / 400);
    EXPECT_DOUBLE_EQ(job.textPosY, -1.0 / 200);
    EXPECT_FALSE(placement.handleVisible());

    placement.PlaceStartPoint();
    // The start point moves one canvas pixel per key, so it stores -1 and 1 directly.
    job = placement.Nudge(-1, 1, {400, 200}, job);
    EXPECT_EQ(job.pictureStartX, -1.0f);
    EXPECT_EQ(job.pictureStartY, 1.0f);

    // Choosing "自定义" again hands the handle back to a watermark.
    placement.PlaceWatermark(true);
    EXPECT_FALSE(placement.placingStartPoint());
    EXPECT_TRUE(placement.placingImage());
}

}  // namespace
}  // namespace zamo
