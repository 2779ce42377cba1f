#pragma once
// Pictures with known pixels for the tests, a scratch folder per test, and
// pixel checks that name the first pixel that differs.

#include <array>
#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <vips/vips8>

namespace zamo::test {

using Rgb = std::array<int, 3>;

inline constexpr Rgb kRed{255, 0, 0};
inline constexpr Rgb kGreen{0, 255, 0};
inline constexpr Rgb kBlue{0, 0, 255};
inline constexpr Rgb kBlack{0, 0, 0};
inline constexpr Rgb kWhite{255, 255, 255};
inline constexpr Rgb kYellow{255, 255, 0};

// A fresh empty folder, removed again when the test ends.
class ScratchDir {
public:
    ScratchDir();
    ~ScratchDir();
    std::string operator/(const std::string& name) const { return (path_ / name).string(); }
    const std::filesystem::path& path() const { return path_; }

private:
    std::filesystem::path path_;
};

// Starts the engine; every test program linking this file does so before its tests.
void StartTestEngine();

// A picture of `width` x `height` made of vertical bands: band k covers the
// columns [edges[k-1], edges[k]) and has colour colours[k]. The last edge is
// the width.
vips::VImage ColumnBands(int width, int height, const std::vector<int>& edges, const std::vector<Rgb>& colours);
// The same with horizontal bands of rows.
vips::VImage RowBands(int width, int height, const std::vector<int>& edges, const std::vector<Rgb>& colours);
vips::VImage Solid(int width, int height, Rgb colour);

// Writes `image` to `path` in the format its extension names, bitmaps through
// the engine's own writer (the library's is blocked once the engine started).
void WritePicture(const vips::VImage& image, const std::string& path);

// A file the program wrote, decoded in memory for a check: through the
// engine's own loader where it reads the format, else (AVIF) with the HEIF
// decoder the engine keeps blocked lifted for this one read. Throws on failure.
vips::VImage OpenWritten(const std::string& path);

Rgb PixelAt(const vips::VImage& image, int x, int y);

// Every pixel of the rectangle is within `tolerance` of `colour` in each channel.
::testing::AssertionResult RegionIs(const vips::VImage& image, int x, int y, int w, int h, Rgb colour,
                                    int tolerance = 8);

// The smallest rectangle holding every pixel that differs from `background` by
// more than `tolerance` in some channel; x1 and y1 are one past the last.
struct Box {
    int x0 = 0, y0 = 0, x1 = 0, y1 = 0;
    bool empty() const { return x1 <= x0 || y1 <= y0; }
    bool operator==(const Box&) const = default;
};
Box InkBox(const vips::VImage& image, Rgb background, int tolerance = 40);
std::ostream& operator<<(std::ostream& out, const Box& b);

std::string ReadText(const std::string& path);
void WriteText(const std::string& path, const std::string& text);
std::vector<std::string> FilesIn(const std::string& folder);  // sorted names

// A bitmap header claiming width x height, without pixel data: a picture over
// any pixel limit in 54 bytes.
std::string BmpBomb(std::int32_t width, std::int32_t height);

}  // namespace zamo::test
