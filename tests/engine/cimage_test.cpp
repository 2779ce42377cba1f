/*
 * Tests the Cimage picture buffer with GoogleTest: creation and row layout, moves, colour
 * splitting, grey conversion, colour replacement, bitmap saving, box blur, and the conversion to
 * and from vips images and the file loader. The helpers address pixels by rows counted from the
 * top through RowFromTop, fill pictures with seeded random bytes, and compute a brute-force blur
 * that FastBlur must match byte for byte. The save tests check the bitmap header fields directly.
 * They also decode the file with ImageMagick through popen, and skip when those tools are not
 * installed. Each test builds its own pictures and scratch directories, so the tests share no
 * state.
 */
#include "engine/cimage.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <random>
#include <string>
#include <type_traits>
#include <vector>

#include "engine/cimage_image.h"

#include "test_pictures.h"

namespace zamo {
namespace {
using test::kBlue;
using test::kRed;
using test::kWhite;
using test::PixelAt;

// Checked at compile time: Cimage can be moved but not copied, and its moves are noexcept, so
// std::vector moves it rather than copying it when it grows.
static_assert(!std::is_copy_constructible_v<Cimage> && !std::is_copy_assignable_v<Cimage>);
static_assert(std::is_nothrow_move_constructible_v<Cimage> && std::is_nothrow_move_assignable_v<Cimage>);

// ---- helpers -------------------------------------------------------------

// The bytes of pixel (x, y), y counted from the top.
std::uint8_t* Px(Cimage& c, int x, int y) { return c.RowFromTop(y) + x * (c.BitCount() / 8); }
// BitCount()/8 gives 4 bytes per pixel at 32 bits and 1 at 8, so pixel 3 of a 32-bit row starts at
// byte 12 of that row.
const std::uint8_t* Px(const Cimage& c, int x, int y) { return c.RowFromTop(y) + x * (c.BitCount() / 8); }

std::vector<std::uint8_t> Bits(const Cimage& c) {
    // Copies every row in full, padding included (WidthBytes × Height bytes; 5×2 at 8 bits gives 8
    // × 2 = 16). Comparisons made with it therefore also catch writes into the padding.
    return {c.DataPtr(), c.DataPtr() + std::size_t(c.WidthBytes()) * std::size_t(c.Height())};
}

// Pixels hold blue, green and red in that order; the fourth byte of a 32-bit pixel is left as it
// was. This writes three bytes, so it is only used on 32-bit pictures.
void SetRgb(Cimage& c, int x, int y, int r, int g, int b) {
    std::uint8_t* p = Px(c, x, y);
    p[0] = std::uint8_t(b);
    p[1] = std::uint8_t(g);
    p[2] = std::uint8_t(r);
}

// A picture of random bytes; every byte of every row, fourth bytes and
// padding included, so a blur that writes where it must not is caught.
Cimage RandomPicture(int width, int height, int bitCount, unsigned seed) {
    Cimage c;
    // A failed Create is reported but does not stop the helper; the refused picture is left with
    // zero sizes, so the fill loop below then does nothing.
    EXPECT_TRUE(c.Create(width, height, bitCount));
    // A fixed seed gives the same bytes on every run, so a failure can be reproduced.
    std::mt19937 rng(seed);
    std::uniform_int_distribution<int> byte(0, 255);
    for (std::size_t i = 0; i < std::size_t(c.WidthBytes()) * std::size_t(c.Height()); ++i)
        c.DataPtr()[i] = std::uint8_t(byte(rng));
    return c;
}

// The box blur written straight from its definition: for each pixel, sum
// the window's pixels inside the picture and divide by their number.
std::vector<std::uint8_t> ReferenceBlur(const Cimage& c, int radius) {
    // Starts from a copy of all bytes, so bytes the blur never averages (fourth bytes and row
    // padding) keep their input values, which is what FastBlur is required to leave.
    std::vector<std::uint8_t> out = Bits(c);
    const int bpp = c.BitCount() / 8;
    // At 32 bits only the first three bytes of each pixel are averaged; at 8 bits the single byte
    // is.
    const int channels = bpp == 4 ? 3 : 1;
    const std::size_t stride = std::size_t(c.WidthBytes());
    for (int y = 0; y < c.Height(); ++y) {
        for (int x = 0; x < c.Width(); ++x) {
            for (int ch = 0; ch < channels; ++ch) {
                std::uint64_t sum = 0, count = 0;
                // The window is clipped to the picture and count is the number of pixels left in
                // it: with radius 1 a corner pixel averages 4 pixels, an edge pixel 6, and an
                // inner pixel 9.
                for (int j = std::max(y - radius, 0); j <= std::min(y + radius, c.Height() - 1); ++j) {
                    for (int i = std::max(x - radius, 0); i <= std::min(x + radius, c.Width() - 1); ++i) {
                        sum += c.DataPtr()[std::size_t(j) * stride + std::size_t(i) * bpp + ch];
                        ++count;
                    }
                }
                // Integer division drops the fraction, so a lone 255 over a 4-pixel corner window
                // gives 63.
                out[std::size_t(y) * stride + std::size_t(x) * bpp + ch] = std::uint8_t(sum / count);
            }
        }
    }
    return out;
}

// A black 32-bit picture with one white pixel.
Cimage BlackWithWhiteDot(int width, int height, int x, int y) {
    Cimage c;
    // Create gives all-zero bytes (checked in RowBytesAndRefusals), so every pixel but the dot is
    // black.
    EXPECT_TRUE(c.Create(width, height, 32));
    SetRgb(c, x, y, 255, 255, 255);
    return c;
}

// Every pixel's blue, green and red equal expected[y][x].
::testing::AssertionResult GreyLevelsAre(const Cimage& c, const std::vector<std::vector<int>>& expected) {
    for (int y = 0; y < c.Height(); ++y) {
        for (int x = 0; x < c.Width(); ++x) {
            const std::uint8_t* p = Px(c, x, y);
            for (int ch = 0; ch < 3; ++ch) {
                // All three colour channels must equal the one expected level; the fourth byte is
                // not checked.
                if (p[ch] != expected[std::size_t(y)][std::size_t(x)]) {
                    return ::testing::AssertionFailure() << "pixel (" << x << "," << y << ") channel " << ch
                                                         << " is " << int(p[ch]) << ", expected "
                                                         << expected[std::size_t(y)][std::size_t(x)];
                }
            }
        }
    }
    return ::testing::AssertionSuccess();
}

// Runs a shell command and returns what it wrote to standard output.
bool Capture(const std::string& command, std::string& out) {
    // The command runs through the shell. Success requires both that popen opened it and that
    // pclose reports a zero exit status.
    FILE* pipe = popen(command.c_str(), "r");
    if (!pipe) return false;
    out.clear();
    char buffer[4096];
    std::size_t n = 0;
    while ((n = std::fread(buffer, 1, sizeof buffer, pipe)) > 0) out.append(buffer, n);
    return pclose(pipe) == 0;
}

// std::system returns 0 only if the shell finds both convert and identify.
bool HaveImageMagick() { return std::system("command -v convert >/dev/null && command -v identify >/dev/null") == 0; }

// Reads a little-endian 32-bit field. Each byte is cast to uint8_t first so that chars above 127
// do not sign-extend; bytes 36 00 00 00 give 54.
std::uint32_t Le32(const std::string& file, std::size_t at) {
    return std::uint32_t(std::uint8_t(file[at])) | std::uint32_t(std::uint8_t(file[at + 1])) << 8 |
           std::uint32_t(std::uint8_t(file[at + 2])) << 16 | std::uint32_t(std::uint8_t(file[at + 3])) << 24;
}

// ---- Create, layout, moving ---------------------------------------------

TEST(CimageCreate, RowBytesAndRefusals) {
    struct Case {
        int width, height, bitCount;
        bool ok;
        int widthBytes;
    };
    // Expected WidthBytes is width × bitCount / 8 rounded up to a multiple of 4: 5 pixels at 8
    // bits take 5 bytes and round to 8, 9 round to 12, and 5 at 32 bits is exactly 20. Refused are
    // non-positive sizes, bit counts other than 8 and 32, and 16384×16384 at 8 bits.
    const Case cases[] = {
        {1, 1, 8, true, 4},   {3, 2, 8, true, 4},    {4, 2, 8, true, 4},    {5, 2, 8, true, 8},
        {7, 1, 8, true, 8},   {8, 1, 8, true, 8},    {9, 3, 8, true, 12},   {1, 1, 32, true, 4},
        {5, 3, 32, true, 20}, {0, 3, 32, false, 0},  {3, 0, 8, false, 0},   {-2, 3, 32, false, 0},
        {3, 3, 24, false, 0}, {3, 3, 16, false, 0},  {3, 3, 0, false, 0},   {16384, 16384, 8, false, 0},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(::testing::Message() << k.width << "x" << k.height << " at " << k.bitCount << " bits");
        Cimage c;
        // ASSERT inside the loop ends the whole test at the first case whose result is wrong.
        ASSERT_EQ(c.Create(k.width, k.height, k.bitCount), k.ok);
        if (!k.ok) {
            EXPECT_TRUE(c.IsEmpty());
            EXPECT_EQ(c.DataPtr(), nullptr);
            continue;
        }
        EXPECT_EQ(c.Width(), k.width);
        EXPECT_EQ(c.Height(), k.height);
        EXPECT_EQ(c.BitCount(), k.bitCount);
        EXPECT_EQ(c.WidthBytes(), k.widthBytes);
        EXPECT_GE(c.WidthBytes(), k.width * k.bitCount / 8);
        EXPECT_EQ(c.WidthBytes() % 4, 0);
        // A new picture is all zero, row padding included.
        for (std::uint8_t b : Bits(c)) ASSERT_EQ(b, 0);
    }
}

TEST(CimageCreate, ReplacesWhatWasHeldEvenWhenRefused) {
    // Create on a picture that already holds pixels discards them. A refused Create also leaves
    // nothing of the old picture: it is empty with every size zero.
    Cimage c = RandomPicture(6, 4, 32, 1);
    ASSERT_TRUE(c.Create(3, 2, 8));
    EXPECT_EQ(c.BitCount(), 8);
    // 3×2 at 8 bits pads each row to 4 bytes, giving 8 zero bytes.
    EXPECT_EQ(Bits(c), std::vector<std::uint8_t>(8, 0));

    ASSERT_FALSE(c.Create(3, 2, 24));
    EXPECT_TRUE(c.IsEmpty());
    EXPECT_EQ(c.Width(), 0);
    EXPECT_EQ(c.Height(), 0);
    EXPECT_EQ(c.BitCount(), 0);
    EXPECT_EQ(c.WidthBytes(), 0);
}

TEST(CimageCreate, RowsAreStoredBottomUp) {
    Cimage c;
    ASSERT_TRUE(c.Create(3, 4, 32));
    // Rows are stored bottom-up, so the top row is last in memory. With height 4 the top row
    // starts at 3 × WidthBytes; for 5×4 at 8 bits the stride is 8, so it starts at byte 24.
    EXPECT_EQ(c.RowFromTop(3), c.DataPtr());
    EXPECT_EQ(c.RowFromTop(0), c.DataPtr() + 3 * c.WidthBytes());
    ASSERT_TRUE(c.Create(5, 4, 8));
    EXPECT_EQ(c.RowFromTop(0), c.DataPtr() + 3 * 8);
}

TEST(CimageMove, TakesThePixelsAndEmptiesTheSource) {
    Cimage a = RandomPicture(5, 3, 8, 2);
    const std::vector<std::uint8_t> bits = Bits(a);
    // The moved-from picture is checked afterwards; it must report itself empty with zero sizes.
    Cimage b(std::move(a));
    EXPECT_TRUE(a.IsEmpty());
    EXPECT_EQ(a.Width(), 0);
    EXPECT_EQ(a.BitCount(), 0);
    EXPECT_EQ(b.Width(), 5);
    EXPECT_EQ(b.WidthBytes(), 8);
    EXPECT_EQ(Bits(b), bits);

    Cimage c = RandomPicture(2, 2, 32, 3);
    // Move assignment replaces the 2×2 32-bit picture c held with b's 8-bit one.
    c = std::move(b);
    EXPECT_TRUE(b.IsEmpty());
    EXPECT_EQ(c.BitCount(), 8);
    EXPECT_EQ(Bits(c), bits);
}

// ---- GetRGB ---------------------------------------------------------------

TEST(CimageGetRGB, SplitsRedFromTheLowByteAndLeavesOutputsAloneForZero) {
    struct Case {
        std::uint32_t colour;
        int r, g, b;
    };
    // Red is the low byte, green the next and blue the third; the top byte is ignored, so
    // 0x00332211 gives red 0x11, green 0x22, blue 0x33. Only a colour of exactly 0 leaves the
    // outputs untouched.
    const Case cases[] = {
        {0x00332211, 0x11, 0x22, 0x33},
        {0x000000FF, 255, 0, 0},
        {0x00FF0000, 0, 0, 255},
        {0xAB010203, 3, 2, 1},  // the top byte is not a colour
        {0xFF000000, 0, 0, 0},  // not 0, so the outputs are written
        {0, -1, -2, -3},        // 0 keeps the preset values
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(::testing::Message() << std::hex << k.colour);
        int r = -1, g = -2, b = -3;
        Cimage::GetRGB(k.colour, r, g, b);
        EXPECT_EQ(r, k.r);
        EXPECT_EQ(g, k.g);
        EXPECT_EQ(b, k.b);
    }
}

// ---- ChangeToGreyMode -------------------------------------------------------

TEST(CimageGrey, WeightsRedGreenBlueAndDropsTheFraction) {
    struct Case {
        int r, g, b, grey;
    };
    // The expected levels agree with (77·r + 150·g + 28·b) / 255 with the fraction dropped: for
    // 10,20,30 that is 4610 / 255 = 18.08, giving 18.
    const Case cases[] = {
        {255, 255, 255, 255}, {0, 0, 0, 0},       {255, 0, 0, 77},    {0, 255, 0, 150},
        {0, 0, 255, 28},      {200, 100, 50, 124},  // 124.7: dropped, not rounded
        {10, 20, 30, 18},
    };
    // One pixel per case in a 7-wide picture: grey rows are padded to 8 bytes.
    Cimage c;
    // Seven pixels take 7 bytes once grey, so the check below also verifies that rows are padded
    // to 8.
    ASSERT_TRUE(c.Create(7, 2, 32));
    for (int x = 0; x < 7; ++x) {
        SetRgb(c, x, 0, cases[x].r, cases[x].g, cases[x].b);
        // The second row holds the cases in reverse order, so each value is also tested at a
        // different column and in both rows.
        SetRgb(c, 6 - x, 1, cases[x].r, cases[x].g, cases[x].b);
        // A nonzero fourth byte would change the result if the conversion read it.
        Px(c, x, 0)[3] = 99;  // the fourth byte takes no part
    }
    ASSERT_TRUE(c.ChangeToGreyMode());
    EXPECT_EQ(c.BitCount(), 8);
    EXPECT_EQ(c.Width(), 7);
    EXPECT_EQ(c.Height(), 2);
    EXPECT_EQ(c.WidthBytes(), 8);
    for (int x = 0; x < 7; ++x) {
        SCOPED_TRACE(::testing::Message() << "case " << x);
        EXPECT_EQ(Px(c, x, 0)[0], cases[x].grey);
        EXPECT_EQ(Px(c, 6 - x, 1)[0], cases[x].grey);
    }
}

TEST(CimageGrey, OnlyFrom32Bits) {
    Cimage c;
    // Both an empty picture and an 8-bit one are refused, and the 8-bit one stays 8-bit.
    EXPECT_FALSE(c.ChangeToGreyMode());
    ASSERT_TRUE(c.Create(3, 3, 8));
    EXPECT_FALSE(c.ChangeToGreyMode());
    EXPECT_EQ(c.BitCount(), 8);
}

// ---- ReplaceColor -------------------------------------------------------------

TEST(CimageReplaceColor, EachChannelWithinTheTolerance) {
    const std::uint32_t oldColour = 0x00643C14;  // red 20, green 60, blue 100
    const std::uint32_t newColour = 0x00030201;  // red 1, green 2, blue 3
    struct Case {
        int tolerance, r, g, b;
        bool replaced;
    };
    // Each of red, green and blue must lie within the tolerance of the old colour separately. With
    // tolerance 10, red 30 (off by 10) matches, but red 31 and red 9 (off by 11) do not.
    const Case cases[] = {
        {0, 20, 60, 100, true},   {0, 21, 60, 100, false},  {0, 20, 59, 100, false}, {0, 20, 60, 101, false},
        {0, 100, 60, 20, false},  // red and blue swapped
        {10, 30, 50, 110, true},  {10, 10, 70, 90, true},   {10, 31, 60, 100, false}, {10, 20, 49, 100, false},
        {10, 20, 60, 111, false}, {10, 9, 60, 100, false},  {255, 255, 0, 255, true},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(::testing::Message() << "tolerance " << k.tolerance << " pixel " << k.r << "," << k.g << ","
                                          << k.b);
        Cimage c;
        ASSERT_TRUE(c.Create(2, 1, 32));
        SetRgb(c, 0, 0, k.r, k.g, k.b);
        // This pixel differs from 20,60,100 by 180, 140 and 100, so it is replaced only once the
        // tolerance reaches 180; only the 255 case does that.
        SetRgb(c, 1, 0, 200, 200, 200);  // far from the old colour
        Px(c, 0, 0)[3] = 0x5A;
        ASSERT_TRUE(c.ReplaceColor(oldColour, newColour, std::uint8_t(k.tolerance)));
        const std::uint8_t* p = Px(c, 0, 0);
        if (k.replaced) {
            EXPECT_EQ(p[0], 3);
            EXPECT_EQ(p[1], 2);
            EXPECT_EQ(p[2], 1);
        } else {
            EXPECT_EQ(p[0], k.b);
            EXPECT_EQ(p[1], k.g);
            EXPECT_EQ(p[2], k.r);
        }
        // The fourth byte survives whether or not the colour was replaced.
        EXPECT_EQ(p[3], 0x5A);
        const bool farReplaced = k.tolerance >= 180;
        EXPECT_EQ(Px(c, 1, 0)[0], farReplaced ? 3 : 200);
    }
}

TEST(CimageReplaceColor, Only32BitPictures) {
    Cimage c;
    // An empty picture fails, and an 8-bit picture is refused with its bytes left unchanged.
    EXPECT_FALSE(c.ReplaceColor(0, 0xFFFFFF, 0));
    ASSERT_TRUE(c.Create(4, 1, 8));
    EXPECT_FALSE(c.ReplaceColor(0, 0xFFFFFF, 0));
    EXPECT_EQ(Bits(c), std::vector<std::uint8_t>(4, 0));
}

// ---- SavePictureToFile ---------------------------------------------------------

TEST(CimageSave, TrueColourBitmapReadsBackInAnotherDecoder) {
    if (!HaveImageMagick()) GTEST_SKIP() << "ImageMagick (convert, identify) is not installed";
    test::ScratchDir dir;
    Cimage c = RandomPicture(5, 3, 32, 4);
    ASSERT_TRUE(c.SavePictureToFile(dir / "true.bmp"));

    const std::string file = test::ReadText(dir / "true.bmp");
    // The file is a 54-byte header (14-byte file header plus 40-byte info header) followed by
    // 5×3×4 pixel bytes. There is no extra padding because 32-bit rows are already multiples of 4.
    ASSERT_EQ(file.size(), 54u + 5 * 3 * 4);
    EXPECT_EQ(file.substr(0, 2), "BM");
    EXPECT_EQ(Le32(file, 2), file.size());
    EXPECT_EQ(Le32(file, 10), 54u);
    EXPECT_EQ(Le32(file, 14), 40u);
    EXPECT_EQ(Le32(file, 22), 3u);  // positive height: bottom-up
    EXPECT_EQ(std::uint8_t(file[28]), 32);
    const std::vector<std::uint8_t> bits = Bits(c);
    // The pixel data equals the held buffer byte for byte, since both store rows bottom-up in
    // blue, green, red order.
    EXPECT_TRUE(file.substr(54) == std::string(bits.begin(), bits.end())) << "the rows as held";

    std::string size;
    ASSERT_TRUE(Capture("identify -format '%w %h' '" + (dir / "true.bmp") + "'", size));
    EXPECT_EQ(size, "5 3");
    std::string rgb;
    // convert writes raw RGB rows top-down with 3 bytes per pixel, so pixel (x, y) starts at (y ×
    // 5 + x) × 3, and its red is compared with byte 2 of the held pixel.
    ASSERT_TRUE(Capture("convert '" + (dir / "true.bmp") + "' -depth 8 rgb:-", rgb));
    ASSERT_EQ(rgb.size(), 5u * 3 * 3);
    for (int y = 0; y < 3; ++y) {
        for (int x = 0; x < 5; ++x) {
            SCOPED_TRACE(::testing::Message() << "pixel " << x << "," << y);
            const std::uint8_t* p = Px(c, x, y);
            const std::size_t at = (std::size_t(y) * 5 + std::size_t(x)) * 3;
            EXPECT_EQ(std::uint8_t(rgb[at]), p[2]);
            EXPECT_EQ(std::uint8_t(rgb[at + 1]), p[1]);
            EXPECT_EQ(std::uint8_t(rgb[at + 2]), p[0]);
        }
    }
}

TEST(CimageSave, GreyBitmapCarriesItsTableAndPaddedRows) {
    if (!HaveImageMagick()) GTEST_SKIP() << "ImageMagick (convert, identify) is not installed";
    test::ScratchDir dir;
    Cimage c = RandomPicture(5, 3, 8, 5);
    ASSERT_TRUE(c.SavePictureToFile(dir / "grey.bmp"));

    const std::string file = test::ReadText(dir / "grey.bmp");
    // The file is the 54-byte header, then a 1024-byte table (256 entries of 4 bytes), then 3 rows
    // of 8 bytes (5 pixels padded to 8). The pixels therefore start at 54 + 1024 = 1078.
    ASSERT_EQ(file.size(), 54u + 1024 + 8 * 3);
    EXPECT_EQ(Le32(file, 10), 1078u);
    EXPECT_EQ(std::uint8_t(file[28]), 8);
    for (std::size_t i = 0; i < 256; ++i) {
        // Entry i has blue, green and red all equal to i and a zero fourth byte; entry 3 reads
        // 0x00030303.
        ASSERT_EQ(Le32(file, 54 + 4 * i), std::uint32_t(i) * 0x010101u) << "table entry " << i;
    }

    std::string size;
    ASSERT_TRUE(Capture("identify -format '%w %h' '" + (dir / "grey.bmp") + "'", size));
    EXPECT_EQ(size, "5 3");
    std::string rgb;
    ASSERT_TRUE(Capture("convert '" + (dir / "grey.bmp") + "' -depth 8 rgb:-", rgb));
    ASSERT_EQ(rgb.size(), 5u * 3 * 3);
    for (int y = 0; y < 3; ++y) {
        for (int x = 0; x < 5; ++x) {
            SCOPED_TRACE(::testing::Message() << "pixel " << x << "," << y);
            const std::size_t at = (std::size_t(y) * 5 + std::size_t(x)) * 3;
            // A decoded grey pixel has red, green and blue all equal to its stored byte.
            for (int ch = 0; ch < 3; ++ch) EXPECT_EQ(std::uint8_t(rgb[at + std::size_t(ch)]), Px(c, x, y)[0]);
        }
    }
}

TEST(CimageSave, ReadsBackThroughTheEngineLoader) {
    test::ScratchDir dir;
    Cimage c = RandomPicture(6, 4, 32, 6);
    ASSERT_TRUE(c.SavePictureToFile(dir / "back.bmp"));
    Cimage back;
    // Only the three colour bytes of each pixel are compared; the fourth byte is left out.
    ASSERT_TRUE(LoadPictureFormFile(back, dir / "back.bmp"));
    ASSERT_EQ(back.Width(), 6);
    ASSERT_EQ(back.Height(), 4);
    for (int y = 0; y < 4; ++y)
        for (int x = 0; x < 6; ++x)
            for (int ch = 0; ch < 3; ++ch)
                ASSERT_EQ(Px(back, x, y)[ch], Px(c, x, y)[ch]) << "pixel " << x << "," << y;
}

TEST(CimageSave, FailsWithoutLeavingFiles) {
    test::ScratchDir dir;
    Cimage empty;
    // An empty picture cannot be saved, and a save into a directory that does not exist fails. The
    // directory must still hold no files afterwards, so neither failure leaves a partial file
    // behind.
    EXPECT_FALSE(empty.SavePictureToFile(dir / "empty.bmp"));
    Cimage c = RandomPicture(2, 2, 32, 7);
    EXPECT_FALSE(c.SavePictureToFile(dir / "missing/a.bmp"));
    EXPECT_TRUE(test::FilesIn(dir.path().string()).empty());
}

// ---- FastBlur -------------------------------------------------------------------

TEST(CimageBlur, MatchesTheDefinitionOnRandomPictures) {
    // 37×23 is odd in both directions, so 8-bit rows pad from 37 to 40 bytes. Radius 40 exceeds
    // both sides. Each case uses a different seed.
    for (int bitCount : {32, 8}) {
        for (int radius : {1, 2, 7, 40}) {
            SCOPED_TRACE(::testing::Message() << bitCount << " bits, radius " << radius);
            Cimage c = RandomPicture(37, 23, bitCount, unsigned(radius * 100 + bitCount));
            const std::vector<std::uint8_t> expected = ReferenceBlur(c, radius);
            ASSERT_TRUE(c.FastBlur(radius));
            EXPECT_EQ(Bits(c), expected);  // fourth bytes and grey row padding included
        }
    }
}

TEST(CimageBlur, LeavesTheFourthByte) {
    Cimage c = RandomPicture(9, 6, 32, 8);
    const std::vector<std::uint8_t> before = Bits(c);
    ASSERT_TRUE(c.FastBlur(3));
    bool colourChanged = false;
    for (std::size_t i = 0; i < before.size(); ++i) {
        // In a 32-bit picture every pixel starts at a multiple of 4 with no row padding, so byte
        // index i % 4 == 3 is always a fourth byte.
        if (i % 4 == 3)
            ASSERT_EQ(Bits(c)[i], before[i]) << "byte " << i;
        else
            colourChanged |= Bits(c)[i] != before[i];
    }
    // Guards against a blur that changes nothing, which would otherwise pass the fourth-byte
    // check.
    EXPECT_TRUE(colourChanged);
}

TEST(CimageBlur, WhiteDotInTheMiddleSpreadsOverItsNeighbours) {
    Cimage c = BlackWithWhiteDot(5, 5, 2, 2);
    ASSERT_TRUE(c.FastBlur(1));
    // Each of the 3×3 pixels around the dot averages 9 pixels, one of them white: 255 / 9 = 28.33,
    // giving 28.
    EXPECT_TRUE(GreyLevelsAre(c, {{0, 0, 0, 0, 0},
                                  {0, 28, 28, 28, 0},
                                  {0, 28, 28, 28, 0},
                                  {0, 28, 28, 28, 0},
                                  {0, 0, 0, 0, 0}}));
}

TEST(CimageBlur, EdgesAverageOnlyPixelsInsideThePicture) {
    Cimage c = BlackWithWhiteDot(5, 5, 0, 0);
    ASSERT_TRUE(c.FastBlur(1));
    // The corner averages 4 pixels (255 / 4 = 63), its edge neighbours 6 (42), and the diagonal
    // pixel 9 (28).
    EXPECT_TRUE(GreyLevelsAre(c, {{63, 42, 0, 0, 0},
                                  {42, 28, 0, 0, 0},
                                  {0, 0, 0, 0, 0},
                                  {0, 0, 0, 0, 0},
                                  {0, 0, 0, 0, 0}}));
    Cimage d = BlackWithWhiteDot(5, 5, 4, 4);
    ASSERT_TRUE(d.FastBlur(1));
    EXPECT_TRUE(GreyLevelsAre(d, {{0, 0, 0, 0, 0},
                                  {0, 0, 0, 0, 0},
                                  {0, 0, 0, 0, 0},
                                  {0, 0, 0, 28, 42},
                                  {0, 0, 0, 42, 63}}));
}

TEST(CimageBlur, RadiusBeyondThePictureGivesTheAverageEverywhere) {
    Cimage c = RandomPicture(7, 5, 32, 9);
    // Radius 10 covers all 35 pixels from every position, so each output channel must be the
    // integer mean sum / 35.
    int sums[3] = {0, 0, 0};
    for (int y = 0; y < 5; ++y)
        for (int x = 0; x < 7; ++x)
            for (int ch = 0; ch < 3; ++ch) sums[ch] += Px(c, x, y)[ch];
    ASSERT_TRUE(c.FastBlur(10));
    for (int y = 0; y < 5; ++y)
        for (int x = 0; x < 7; ++x)
            for (int ch = 0; ch < 3; ++ch) ASSERT_EQ(Px(c, x, y)[ch], sums[ch] / 35) << x << "," << y << " " << ch;
}

TEST(CimageBlur, OnePixelAndOneColumnPictures) {
    Cimage one;
    ASSERT_TRUE(one.Create(1, 1, 32));
    SetRgb(one, 0, 0, 10, 20, 30);
    ASSERT_TRUE(one.FastBlur(5));
    EXPECT_EQ(Px(one, 0, 0)[0], 30);
    EXPECT_EQ(Px(one, 0, 0)[1], 20);
    EXPECT_EQ(Px(one, 0, 0)[2], 10);

    // Radius 1 down a single column: (0+90)/2, (0+90+30)/3, (90+30+255)/3, ...
    const int column[6] = {0, 90, 30, 255, 7, 100};
    // Traced: (0+90)/2 = 45, (0+90+30)/3 = 40, (90+30+255)/3 = 125, (30+255+7)/3 = 97,
    // (255+7+100)/3 = 120, and the last row has only two pixels: (7+100)/2 = 53.
    const int blurred[6] = {45, 40, 125, 97, 120, 53};
    Cimage tall;
    ASSERT_TRUE(tall.Create(1, 6, 32));
    for (int y = 0; y < 6; ++y) SetRgb(tall, 0, y, column[y], column[y], column[y]);
    ASSERT_TRUE(tall.FastBlur(1));
    // Byte 2 of a pixel is its red.
    for (int y = 0; y < 6; ++y) EXPECT_EQ(Px(tall, 0, y)[2], blurred[y]) << "row " << y;
}

TEST(CimageBlur, RadiusIsLimitedTo1Through500) {
    struct Case {
        int asked, used;
    };
    // Radii below 1 act as 1, and radii above 500 act as 500.
    const Case cases[] = {{0, 1}, {-7, 1}, {1000, 500}, {501, 500}};
    for (const Case& k : cases) {
        SCOPED_TRACE(::testing::Message() << "radius " << k.asked);
        // 1203 columns: radius 500 still differs from a whole-row average.
        Cimage c = RandomPicture(1203, 3, 32, unsigned(k.asked + 2000));
        std::vector<std::uint8_t> expected = ReferenceBlur(c, k.used);
        ASSERT_NE(expected, ReferenceBlur(c, k.used + 1));  // the case tells the radii apart
        ASSERT_TRUE(c.FastBlur(k.asked));
        EXPECT_EQ(Bits(c), expected);
    }
}

TEST(CimageBlur, NeedsAPicture) {
    Cimage c;
    // Blurring an empty picture fails.
    EXPECT_FALSE(c.FastBlur(3));
}

// ---- the bridge to the image library -------------------------------------------

TEST(CimageImage, FromImageKeepsTopAtTheTop) {
    const vips::VImage image = test::RowBands(3, 4, {1, 4}, {kRed, kBlue});  // top row red
    const Cimage c = CimageFromImage(image);
    ASSERT_EQ(c.Width(), 3);
    ASSERT_EQ(c.Height(), 4);
    ASSERT_EQ(c.BitCount(), 32);
    // Expected bytes in blue, green, red, fourth order, with a zero fourth byte.
    const std::uint8_t red[4] = {0, 0, 255, 0}, blue[4] = {255, 0, 0, 0};
    for (int x = 0; x < 3; ++x) {
        EXPECT_TRUE(std::equal(red, red + 4, Px(c, x, 0))) << "top row, pixel " << x;
        // DataPtr() points at the bottom row, so the top row's red must not appear there.
        EXPECT_TRUE(std::equal(blue, blue + 4, c.DataPtr() + 4 * x)) << "bottom row in memory, pixel " << x;
    }
}

TEST(CimageImage, RoundTripIsExact) {
    Cimage c = RandomPicture(11, 7, 32, 10);
    for (int y = 0; y < 7; ++y)
        for (int x = 0; x < 11; ++x) Px(c, x, y)[3] = 0;  // what CimageFromImage gives
    // The vips image has three 8-bit sRGB bands with the top row first; its pixel (0, 0) is the
    // held top-left pixel with the byte order reversed into red, green, blue.
    const vips::VImage image = ImageFromCimage(c);
    ASSERT_EQ(image.width(), 11);
    ASSERT_EQ(image.height(), 7);
    ASSERT_EQ(image.bands(), 3);
    EXPECT_EQ(image.format(), VIPS_FORMAT_UCHAR);
    EXPECT_EQ(image.interpretation(), VIPS_INTERPRETATION_sRGB);
    const test::Rgb topLeft = PixelAt(image, 0, 0);
    EXPECT_EQ(topLeft, (test::Rgb{Px(c, 0, 0)[2], Px(c, 0, 0)[1], Px(c, 0, 0)[0]}));
    const test::Rgb bottomRight = PixelAt(image, 10, 6);
    EXPECT_EQ(bottomRight, (test::Rgb{Px(c, 10, 6)[2], Px(c, 10, 6)[1], Px(c, 10, 6)[0]}));

    const Cimage back = CimageFromImage(image);
    // The converted-back picture must match in row size and in every byte.
    EXPECT_EQ(back.WidthBytes(), c.WidthBytes());
    EXPECT_EQ(Bits(back), Bits(c));
}

TEST(CimageImage, GreyPicturesBecomeEqualRgb) {
    Cimage grey = RandomPicture(5, 2, 8, 11);
    const vips::VImage image = ImageFromCimage(grey);
    ASSERT_EQ(image.bands(), 3);
    for (int y = 0; y < 2; ++y)
        for (int x = 0; x < 5; ++x) {
            const int v = Px(grey, x, y)[0];
            EXPECT_EQ(PixelAt(image, x, y), (test::Rgb{v, v, v})) << x << "," << y;
        }
}

TEST(CimageImage, EmptyGreyAndAlphaInputs) {
    // An empty Cimage converts to a null vips image.
    EXPECT_TRUE(ImageFromCimage(Cimage()).is_null());

    // Fully transparent red over white is white; one grey band is equal RGB.
    const vips::VImage clear = test::Solid(2, 2, kRed).bandjoin_const({0.0}).cast(VIPS_FORMAT_UCHAR);
    const Cimage flat = CimageFromImage(clear);
    ASSERT_EQ(flat.Width(), 2);
    ASSERT_EQ(flat.Height(), 2);
    EXPECT_EQ(PixelAt(ImageFromCimage(flat), 1, 1), kWhite);

    // A single-band image is accepted and comes back as equal red, green and blue.
    const Cimage grey = CimageFromImage(test::Solid(2, 2, {90, 90, 90}).extract_band(0));
    ASSERT_EQ(grey.Width(), 2);
    EXPECT_EQ(PixelAt(ImageFromCimage(grey), 0, 1), (test::Rgb{90, 90, 90}));
}

TEST(CimageLoad, LoadsAPictureFileAtItsOwnSize) {
    test::ScratchDir dir;
    test::RowBands(40, 30, {10, 30}, {kRed, kBlue}).pngsave((dir / "bands.png").c_str());
    Cimage c;
    ASSERT_TRUE(LoadPictureFormFile(c, dir / "bands.png"));
    EXPECT_EQ(c.Width(), 40);
    EXPECT_EQ(c.Height(), 30);
    EXPECT_EQ(c.BitCount(), 32);
    // Column 5 in the top row should be red and in the bottom row (29) blue, with no resizing.
    EXPECT_EQ(PixelAt(ImageFromCimage(c), 5, 0), kRed);
    EXPECT_EQ(PixelAt(ImageFromCimage(c), 5, 29), kBlue);
}

TEST(CimageLoad, BadFilesLeaveThePictureAsItWas) {
    test::ScratchDir dir;
    test::WriteText(dir / "not-a-picture.png", "hello");
    test::RowBands(64, 64, {32, 64}, {kRed, kBlue}).pngsave((dir / "whole.png").c_str());
    const std::string whole = test::ReadText(dir / "whole.png");
    // The first half of a valid PNG, so loading it must fail part-way.
    test::WriteText(dir / "cut.png", whole.substr(0, whole.size() / 2));

    for (const char* name : {"missing.png", "not-a-picture.png", "cut.png"}) {
        SCOPED_TRACE(name);
        Cimage c = RandomPicture(3, 2, 32, 12);
        const std::vector<std::uint8_t> before = Bits(c);
        // Each failure (missing file, not a picture, cut short) returns false and leaves the
        // picture's size and every byte unchanged.
        EXPECT_FALSE(LoadPictureFormFile(c, dir / name));
        EXPECT_EQ(c.Width(), 3);
        EXPECT_EQ(Bits(c), before);
    }
}

}  // namespace
}  // namespace zamo
