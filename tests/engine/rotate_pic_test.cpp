/*
 * Checks RotatePic on a tiny picture in which each pixel records where it started. Every rotation
 * or mirror mode is traced pixel by pixel back to its source, and a larger canvas confirms which
 * way a clockwise turn goes.
 */
#include "engine/rotate_pic.h"

#include <cstdint>
#include <functional>
#include <vector>

#include <gtest/gtest.h>

#include "test_pictures.h"

namespace zamo {
namespace {

// A 4 x 3 picture whose every pixel is different: red = x, green = y.
vips::VImage Asymmetric() {
    // Pixels are laid out row by row with three bytes each, so pixel (x, y) carries red x and
    // green y. A moved pixel therefore names its own source.
    std::vector<std::uint8_t> rgb;
    for (int y = 0; y < 3; ++y)
        for (int x = 0; x < 4; ++x) rgb.insert(rgb.end(), {std::uint8_t(x), std::uint8_t(y), 0});
    return vips::VImage(vips_image_new_from_memory_copy(rgb.data(), rgb.size(), 4, 3, 3, VIPS_FORMAT_UCHAR));
}

// Describes one mode: the size it must produce and, for each output pixel, the input pixel
// expected there.
struct Mapping {
    int mode;
    int width, height;  // after
    // The old pixel that lands on new (X, Y), for w = 4, h = 3.
    std::function<std::pair<int, int>(int, int)> from;
};

TEST(RotatePic, EveryModeMovesEveryPixelWhereItBelongs) {
    const int w = 4, h = 3;
    const Mapping cases[] = {
        {kNoRotation, 4, 3, [](int x, int y) { return std::pair{x, y}; }},
        {kRotationSeparator, 4, 3, [](int x, int y) { return std::pair{x, y}; }},
        {kTurnClockwise, 3, 4, [&](int x, int y) { return std::pair{y, h - 1 - x}; }},
        {kTurnCounterClockwise, 3, 4, [&](int x, int y) { return std::pair{w - 1 - y, x}; }},
        {kHalfTurn, 4, 3, [&](int x, int y) { return std::pair{w - 1 - x, h - 1 - y}; }},
        {kMirrorTopBottom, 4, 3, [&](int x, int y) { return std::pair{x, h - 1 - y}; }},
        {kMirrorLeftRight, 4, 3, [&](int x, int y) { return std::pair{w - 1 - x, y}; }},
    };
    for (const Mapping& m : cases) {
        // copy_memory evaluates the image pipeline into memory once, so the pixel reads below all
        // use the finished picture.
        const vips::VImage out = RotatePic(Asymmetric(), m.mode).copy_memory();
        ASSERT_EQ(out.width(), m.width) << "mode " << m.mode;
        ASSERT_EQ(out.height(), m.height) << "mode " << m.mode;
        for (int y = 0; y < m.height; ++y) {
            for (int x = 0; x < m.width; ++x) {
                // For kTurnClockwise, output (2, 0) maps to input (0, 3 - 1 - 2) = (0, 0). The
                // top-left pixel lands top right in the 3-wide result.
                const auto [ox, oy] = m.from(x, y);
                const test::Rgb p = test::PixelAt(out, x, y);
                EXPECT_EQ(p[0], ox) << "mode " << m.mode << " at " << x << "," << y;
                EXPECT_EQ(p[1], oy) << "mode " << m.mode << " at " << x << "," << y;
            }
        }
    }
}

TEST(RotatePic, ClockwiseTurnPutsTheTopLeftCornerTopRight) {
    vips::VImage canvas = test::Solid(400, 300, test::kWhite).copy_memory();
    canvas.draw_rect({255, 0, 0}, 0, 0, 10, 10, vips::VImage::option()->set("fill", true));
    const vips::VImage cw = RotatePic(canvas, kTurnClockwise);
    EXPECT_EQ(cw.width(), 300);
    EXPECT_EQ(cw.height(), 400);
    // The 10 x 10 red corner of the 400 x 300 canvas must end up at columns 290 to 299 of the
    // 300-wide result. A counter-clockwise turn puts it at rows 390 to 399 on the left edge
    // instead.
    EXPECT_TRUE(test::RegionIs(cw, 290, 0, 10, 10, test::kRed, 0));
    EXPECT_TRUE(test::RegionIs(RotatePic(canvas, kTurnCounterClockwise), 0, 390, 10, 10, test::kRed, 0));
}

}  // namespace
}  // namespace zamo
