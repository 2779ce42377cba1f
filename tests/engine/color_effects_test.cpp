/*
 * Checks that each colour effect writes exactly its own entries of the 5x5 colour matrix, that
 * switching an effect off from the identity gives the identity back, and what ApplyColorMatrix
 * makes of real pixels with those matrices. The expected values show rows as input channels and
 * columns as outputs: green's row holds 0.34 for grey, and row 4 holds the offsets, where 1
 * becomes 255 on a pixel. The matrix editor's 25 boxes map column by column onto the entries. Box
 * numbers outside 0..24 read as 0 and write nothing.
 */
#include "engine/color_effects.h"

#include <gtest/gtest.h>

#include <functional>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "engine/load_and_fit.h"

#include "test_pictures.h"

namespace zamo {
namespace {
using test::PixelAt;
using test::Rgb;

// Every entry different, none 0 or 1, so any entry a function must not touch
// is seen to change, and a transposed matrix differs.
ColorMatrix Distinct() {
    // Zero-initialised and then filled. For example, m[0][0] is 0.5 and m[4][4] is 0.5 + 0.01 * 24
    // = 0.74, so all 25 values are distinct and lie in 0.5..0.74.
    ColorMatrix m{};
    for (int i = 0; i < 5; ++i)
        for (int j = 0; j < 5; ++j) m[i][j] = 0.5f + 0.01f * float(i * 5 + j);
    return m;
}

// One matrix entry that an effect must set, with the value it must hold afterwards.
struct Entry {
    int row, column;
    float value;
};

// A named effect and the entries it must write when applied to Distinct().
struct EntryCase {
    std::string name;
    std::function<ColorMatrix(const ColorMatrix&)> apply;
    std::vector<Entry> changed;  // every other entry keeps its value
};

// The comparison is exact: every entry an effect writes must be the listed constant, and every
// other entry must still hold its Distinct() value.
TEST(ColorEffects, WriteExactlyTheirEntries) {
    std::vector<EntryCase> cases = {
        {"weights 2, 0.5, 0.25",
         [](const ColorMatrix& m) { return SetChannelWeights(m, 2.0f, 0.5f, 0.25f); },
         {{0, 0, 2.0f}, {1, 1, 0.5f}, {2, 2, 0.25f}, {3, 3, 1.0f}}},
        {"black and white on",
         [](const ColorMatrix& m) { return SetBlackAndWhite(m, true); },
         {{0, 0, 0.33f}, {0, 1, 0.33f}, {0, 2, 0.33f}, {1, 0, 0.34f}, {1, 1, 0.34f}, {1, 2, 0.34f},
          {2, 0, 0.33f}, {2, 1, 0.33f}, {2, 2, 0.33f}, {3, 0, 0.0f},  {3, 1, 0.0f},  {3, 2, 0.0f},
          {0, 3, 0.0f},  {1, 3, 0.0f},  {2, 3, 0.0f},  {3, 3, 1.0f}}},
        {"black and white off",
         [](const ColorMatrix& m) { return SetBlackAndWhite(m, false); },
         {{0, 0, 1.0f}, {1, 1, 1.0f}, {2, 2, 1.0f}, {3, 3, 1.0f}, {4, 0, 0.0f}, {4, 1, 0.0f}, {4, 2, 0.0f},
          {4, 3, 0.0f}}},
        {"negative on",
         [](const ColorMatrix& m) { return SetNegative(m, true); },
         {{0, 0, -1.0f}, {1, 1, -1.0f}, {2, 2, -1.0f}, {4, 0, 1.0f}, {4, 1, 1.0f}, {4, 2, 1.0f}}},
        {"negative off",
         [](const ColorMatrix& m) { return SetNegative(m, false); },
         {{0, 0, 1.0f}, {1, 1, 1.0f}, {2, 2, 1.0f}, {4, 0, 0.0f}, {4, 1, 0.0f}, {4, 2, 0.0f}}},
    };
    // Channel weights and black-and-white off clear the rest of the 4x4 block.
    for (int caseIndex : {0, 2})
        for (int i = 0; i < 4; ++i)
            for (int j = 0; j < 4; ++j)
                if (i != j) cases[std::size_t(caseIndex)].changed.push_back({i, j, 0.0f});

    for (const EntryCase& k : cases) {
        SCOPED_TRACE(k.name);
        ColorMatrix expected = Distinct();
        // The expected matrix is Distinct() with only the listed entries overwritten, so any entry
        // outside the list must come back unchanged.
        for (const Entry& e : k.changed) expected[e.row][e.column] = e.value;
        // Each case starts from a fresh Distinct(), so one case cannot leak into the next.
        const ColorMatrix got = k.apply(Distinct());
        for (int i = 0; i < 5; ++i)
            for (int j = 0; j < 5; ++j) EXPECT_EQ(got[i][j], expected[i][j]) << "entry [" << i << "][" << j << "]";
    }
}

// Switching an effect off resets its entries to identity values rather than restoring earlier
// ones. The round trip therefore only gives the identity when it starts from the identity. Weights
// of 1, 1, 1 are the identity too.
TEST(ColorEffects, OffUndoesOnFromTheIdentity) {
    EXPECT_TRUE(IsIdentity(SetNegative(SetNegative(IdentityMatrix(), true), false)));
    EXPECT_TRUE(IsIdentity(SetBlackAndWhite(SetBlackAndWhite(IdentityMatrix(), true), false)));
    EXPECT_TRUE(IsIdentity(SetChannelWeights(IdentityMatrix(), 1, 1, 1)));
}

// The effects as the engine applies them to real pixels (results limited to 0..255).
TEST(ColorEffects, OnPixels) {
    // tolerance is the largest allowed difference per channel after rounding to whole pixel
    // values.
    struct Case {
        std::string name;
        ColorMatrix matrix;
        Rgb in, out;
        int tolerance;
    };
    const ColorMatrix id = IdentityMatrix();
    // Worked number for grey: (200, 100, 50) gives 200 * 0.33 + 100 * 0.34 + 50 * 0.33 = 116.5,
    // hence a tolerance of 1. For negative, 200 becomes -200 + 255 = 55.
    const Case cases[] = {
        {"weights double red", SetChannelWeights(id, 2, 1, 1), {100, 60, 20}, {200, 60, 20}, 0},
        {"weights limit red at 255", SetChannelWeights(id, 2, 1, 1), {200, 60, 20}, {255, 60, 20}, 0},
        {"weights halve blue", SetChannelWeights(id, 1, 1, 0.5f), {10, 20, 200}, {10, 20, 100}, 0},
        {"black and white", SetBlackAndWhite(id, true), {200, 100, 50}, {117, 117, 117}, 1},  // 116.5
        {"black and white of red", SetBlackAndWhite(id, true), {255, 0, 0}, {84, 84, 84}, 0},    // 84.15
        {"black and white of green", SetBlackAndWhite(id, true), {0, 255, 0}, {87, 87, 87}, 0},  // 86.7
        {"black and white off", SetBlackAndWhite(SetBlackAndWhite(id, true), false), {200, 100, 50},
         {200, 100, 50}, 0},
        {"negative", SetNegative(id, true), {200, 100, 50}, {55, 155, 205}, 1},
        {"negative of white", SetNegative(id, true), {255, 255, 255}, {0, 0, 0}, 1},
        {"negative of black", SetNegative(id, true), {0, 0, 0}, {255, 255, 255}, 1},
        {"negative off", SetNegative(SetNegative(id, true), false), {200, 100, 50}, {200, 100, 50}, 0},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        // A 2x2 solid picture is enough, and pixel (1, 1) stands for all of them.
        const vips::VImage out = ApplyColorMatrix(test::Solid(2, 2, k.in), k.matrix);
        EXPECT_EQ(out.bands(), 3);  // alpha stays out of it
        const Rgb p = PixelAt(out, 1, 1);
        for (int c = 0; c < 3; ++c) EXPECT_NEAR(p[c], k.out[c], k.tolerance) << "channel " << c;
        // rfind(..., 0) == 0 is a prefix test. Every grey case except the switched-off one must
        // have exactly equal channels, not merely channels within tolerance.
        if (k.name.rfind("black and white", 0) == 0 && k.name != "black and white off") {
            EXPECT_EQ(p[0], p[1]);
            EXPECT_EQ(p[1], p[2]);
        }
    }
}

// Box k is entry row k % 5, column k / 5. For example, box 7 is row 2, column 1, and box 19 is row
// 4, column 3.
TEST(MatrixBoxes, NumberedColumnByColumn) {
    const std::pair<int, MatrixBox> cases[] = {
        {0, {0, 0}}, {1, {1, 0}}, {4, {4, 0}}, {5, {0, 1}}, {7, {2, 1}}, {19, {4, 3}}, {20, {0, 4}}, {24, {4, 4}},
    };
    for (const auto& [k, box] : cases) {
        EXPECT_EQ(MatrixBoxEntry(k).row, box.row) << "box " << k;
        EXPECT_EQ(MatrixBoxEntry(k).column, box.column) << "box " << k;
    }
}

TEST(MatrixBoxes, EachBoxReadsAndWritesItsOwnEntry) {
    const ColorMatrix m = Distinct();
    std::set<std::pair<int, int>> seen;
    ColorMatrix refilled{};
    for (int k = 0; k < kMatrixBoxes; ++k) {
        SCOPED_TRACE(::testing::Message() << "box " << k);
        const MatrixBox box = MatrixBoxEntry(k);
        // insert returns false as .second on a repeat, so two boxes sharing an entry would fail
        // here.
        EXPECT_TRUE(seen.insert({box.row, box.column}).second);
        EXPECT_EQ(MatrixBoxValue(m, k), m[std::size_t(k % 5)][std::size_t(k / 5)]);

        ColorMatrix expected = m;
        expected[std::size_t(k % 5)][std::size_t(k / 5)] = 9.5f;
        EXPECT_EQ(SetMatrixBox(m, k, 9.5f), expected);

        // refilled starts all zero. Only when the 25 boxes together cover every entry does it end
        // equal to m.
        refilled = SetMatrixBox(refilled, k, MatrixBoxValue(m, k));
    }
    EXPECT_EQ(refilled, m);  // filling the boxes and writing them back changes nothing
}

// The three numbers cover below the range, one past it and far past it.
TEST(MatrixBoxes, NumbersOutsideTheEditorAreIgnored) {
    const ColorMatrix m = Distinct();
    for (int k : {-1, 25, 100}) {
        EXPECT_EQ(MatrixBoxValue(m, k), 0.0f) << "box " << k;
        EXPECT_EQ(SetMatrixBox(m, k, 9.5f), m) << "box " << k;
    }
}

}  // namespace
}  // namespace zamo
