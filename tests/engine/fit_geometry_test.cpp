/*
 * Parameterised checks of PlanFit. From a job's size mode, crop and cut settings, a given size,
 * the source size and an optional border size, it works out the canvas size, the rectangle of
 * source it keeps, and where that lands on the canvas. X cut 0, 1 and 2 keep the left, middle and
 * right, and any other value keeps the left. Y cut 0, 1 and 2 keep the top, middle and bottom.
 * Without a start point, the destination is always the whole canvas.
 */
#include "engine/fit_geometry.h"

#include <gtest/gtest.h>

namespace zamo {
namespace {

// given is the size from the size boxes, and border is the border picture's size when there is
// one.
struct FitCase {
    const char* name;
    int sizeMode;
    SizeF given;
    int srcW, srcH;
    bool crop;
    int xCut, yCut;
    std::optional<SizeF> border;
    int canvasW, canvasH;
    RectI source;
};

class PlanFitTest : public ::testing::TestWithParam<FitCase> {};

TEST_P(PlanFitTest, CanvasAndKeptSource) {
    const FitCase& c = GetParam();
    JobSettings job;
    job.sizeMode = c.sizeMode;
    job.cropToFit = c.crop;
    job.xCutMode = c.xCut;
    job.yCutMode = c.yCut;
    const FitPlan plan = PlanFit(job, c.given, c.srcW, c.srcH, c.border);
    EXPECT_EQ(plan.canvasWidth, c.canvasW);
    EXPECT_EQ(plan.canvasHeight, c.canvasH);
    EXPECT_EQ(plan.source, c.source) << plan.source.x << "," << plan.source.y << " " << plan.source.width
                                     << "x" << plan.source.height;
    // Without a start point, every case draws onto the whole canvas.
    EXPECT_EQ(plan.destination, (RectI{0, 0, c.canvasW, c.canvasH}));
}

INSTANTIATE_TEST_SUITE_P(
    Rules, PlanFitTest,
    ::testing::Values(
        // 1200x800 to 310x310, middle cut: the square (200, 0, 800, 800).
        FitCase{"worked_example", kMain310, {310, 310}, 1200, 800, true, 1, 0, {}, 310, 310, {200, 0, 800, 800}},
        FitCase{"preset_ignores_the_boxes", kShopLogo100, {0, 0}, 1200, 800, true, 1, 0, {}, 100, 100, {200, 0, 800, 800}},
        FitCase{"keep_left", kMain310, {310, 310}, 1200, 800, true, 0, 0, {}, 310, 310, {0, 0, 800, 800}},
        FitCase{"keep_right", kMain310, {310, 310}, 1200, 800, true, 2, 0, {}, 310, 310, {400, 0, 800, 800}},
        FitCase{"unknown_x_cut_keeps_left", kMain310, {310, 310}, 1200, 800, true, 7, 0, {}, 310, 310, {0, 0, 800, 800}},
        FitCase{"tall_keep_top", kMain500, {500, 500}, 800, 1200, true, 1, 0, {}, 500, 500, {0, 0, 800, 800}},
        FitCase{"tall_keep_middle", kMain500, {500, 500}, 800, 1200, true, 1, 1, {}, 500, 500, {0, 200, 800, 800}},
        FitCase{"tall_keep_bottom", kMain500, {500, 500}, 800, 1200, true, 1, 2, {}, 500, 500, {0, 400, 800, 800}},
        // Equal aspect ratios keep the full height with X offset 0 in every cut mode.
        FitCase{"equal_aspect_middle", kCustomSize, {400, 300}, 800, 600, true, 1, 1, {}, 400, 300, {0, 0, 800, 600}},
        FitCase{"equal_aspect_right", kCustomSize, {400, 300}, 800, 600, true, 2, 2, {}, 400, 300, {0, 0, 800, 600}},
        // Odd differences: 200.5 rounds to 200, 201.5 to 202 (halves to even).
        FitCase{"odd_difference_401", kMain310, {310, 310}, 1201, 800, true, 1, 0, {}, 310, 310, {200, 0, 800, 800}},
        FitCase{"odd_difference_403", kMain310, {310, 310}, 1203, 800, true, 1, 0, {}, 310, 310, {202, 0, 800, 800}},
        // Mode 0 keeps the aspect and never crops.
        FitCase{"limit_width", kLimitWidth, {500, 0}, 1000, 500, true, 1, 0, {}, 500, 250, {0, 0, 1000, 500}},
        FitCase{"limit_width_half_pixel", kLimitWidth, {500, 0}, 1000, 333, true, 1, 0, {}, 500, 166, {0, 0, 1000, 333}},
        // Mode 6 is the source's own size, whatever the boxes and crop say.
        FitCase{"original_size", kOriginalSize, {310, 310}, 640, 480, true, 1, 0, {}, 640, 480, {0, 0, 640, 480}},
        // Mode 5 takes the border's size, or the given size without a border.
        FitCase{"fit_border", kFitBorder, {0, 0}, 1200, 800, true, 1, 0, SizeF{400, 400}, 400, 400, {200, 0, 800, 800}},
        FitCase{"fit_border_none", kFitBorder, {300, 200}, 1200, 800, true, 1, 0, {}, 300, 200, {0, 0, 1200, 800}},
        // Without cropping the whole source is stretched.
        FitCase{"stretch", kSignboard950x120, {950, 120}, 1200, 800, false, 1, 0, {}, 950, 120, {0, 0, 1200, 800}}),
    [](const ::testing::TestParamInfo<FitCase>& info) { return std::string(info.param.name); });

// Moving the start point shifts only where the picture is drawn. The canvas size and the kept
// source stay as they are without it.
TEST(PlanFit, StartPointMovesTheDestinationOnly) {
    JobSettings job;
    job.sizeMode = kMain310;
    job.pictureStartX = 20;
    job.pictureStartY = 30.5f;  // halves to even: 30
    const FitPlan plan = PlanFit(job, {310, 310}, 1200, 800, {});
    EXPECT_EQ(plan.destination, (RectI{20, 30, 310, 310}));
    EXPECT_EQ(plan.canvasWidth, 310);
    EXPECT_EQ(plan.source, (RectI{200, 0, 800, 800}));
}

// With a zero width, the canvas width is 0 and the whole source is kept, with no crop worked out.
TEST(PlanFit, ZeroWidthGivesAnEmptyCanvasInsteadOfDividingByZero) {
    JobSettings job;
    job.sizeMode = kCustomSize;
    const FitPlan plan = PlanFit(job, {0, 300}, 1200, 800, {});
    EXPECT_EQ(plan.canvasWidth, 0);
    EXPECT_EQ(plan.source, (RectI{0, 0, 1200, 800}));
}

}  // namespace
}  // namespace zamo
