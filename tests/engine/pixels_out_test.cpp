/*
 * Checks PixelsOut, which turns a vips image of grey or colour bands, with or without alpha, into
 * tightly packed 8-bit RGBA, and refuses a band layout it cannot map.
 */
#include "engine/pixels_out.h"

#include <gtest/gtest.h>

#include <array>
#include <string>

#include "test_pictures.h"

namespace zamo {
namespace {

using Rgba = std::array<int, 4>;

// A named input image and the single RGBA value that every pixel of the output must equal.
struct Layout {
    std::string name;
    vips::VImage image;
    Rgba pixel;  // what every pixel of the buffer holds
};

TEST(PixelsOutTest, EveryBandLayoutBecomesRgba) {
    // A constant grey of 90: its one band spreads to R, G and B, and the missing alpha becomes
    // 255.
    const vips::VImage grey = vips::VImage::black(3, 2).new_from_image(std::vector<double>{90}).cast(VIPS_FORMAT_UCHAR);
    const vips::VImage colour = test::Solid(3, 2, {10, 20, 30});
    const Layout layouts[] = {
        {"grey", grey, {90, 90, 90, 255}},
        {"grey and alpha", grey.bandjoin_const({128}).cast(VIPS_FORMAT_UCHAR), {90, 90, 90, 128}},
        {"colour", colour, {10, 20, 30, 255}},
        {"colour and alpha", colour.bandjoin_const({7}).cast(VIPS_FORMAT_UCHAR), {10, 20, 30, 7}},
        {"floats cast to bytes", colour.cast(VIPS_FORMAT_FLOAT), {10, 20, 30, 255}},
    };
    for (const Layout& layout : layouts) {
        SCOPED_TRACE(layout.name);
        const Result<RgbaPixels> out = PixelsOut(layout.image);
        ASSERT_TRUE(out);
        const RgbaPixels& p = out.value();
        EXPECT_EQ(p.width, 3);
        EXPECT_EQ(p.height, 2);
        ASSERT_EQ(p.rgba.size(), 3u * 2u * 4u);
        // at % 4 picks the channel within each 4-byte pixel.
        for (std::size_t at = 0; at < p.rgba.size(); ++at) EXPECT_EQ(p.rgba[at], layout.pixel[at % 4]) << at;
    }
}

TEST(PixelsOutTest, AnImageThatCannotBeMadeIsAnError) {
    // Five bands are no picture a window shows.
    const vips::VImage five = test::Solid(2, 2, {1, 2, 3}).bandjoin_const({4, 5}).cast(VIPS_FORMAT_UCHAR);
    EXPECT_FALSE(PixelsOut(five));
}

}  // namespace
}  // namespace zamo
