#include "engine/bmp_codec.h"

#include <gtest/gtest.h>

#include "engine/picture_loader.h"
#include "test_pictures.h"

#include <atomic>
#include <cstdint>
#include <cstdlib>
#include <initializer_list>
#include <limits>
#include <new>
#include <optional>
#include <string>
#include <vector>

// Counts heap allocations so a test can prove a refusal happened before any.
namespace {
std::atomic<std::size_t> g_allocations{0};
}  // namespace

// Out of line, so the compiler never sees malloc() paired with delete or
// free() paired with new.
[[gnu::noinline]] void* operator new(std::size_t n) {
    ++g_allocations;
    if (void* p = std::malloc(n ? n : 1)) return p;
    throw std::bad_alloc();
}
[[gnu::noinline]] void operator delete(void* p) noexcept { std::free(p); }
[[gnu::noinline]] void operator delete(void* p, std::size_t) noexcept { std::free(p); }

namespace zamo {
namespace {

using Bytes = std::vector<std::uint8_t>;

// Little-endian field writer for hand-built files.
struct Writer {
    Bytes out;
    Writer& U8(std::uint8_t v) {
        out.push_back(v);
        return *this;
    }
    Writer& U16(std::uint16_t v) { return U8(std::uint8_t(v)).U8(std::uint8_t(v >> 8)); }
    Writer& U32(std::uint32_t v) { return U16(std::uint16_t(v)).U16(std::uint16_t(v >> 16)); }
    Writer& I32(std::int32_t v) { return U32(std::uint32_t(v)); }
    Writer& Append(const Bytes& b) {
        out.insert(out.end(), b.begin(), b.end());
        return *this;
    }
};

std::uint32_t U32At(const Bytes& b, std::size_t off) {
    return b[off] | (b[off + 1] << 8) | (b[off + 2] << 16) | (std::uint32_t(b[off + 3]) << 24);
}
std::uint16_t U16At(const Bytes& b, std::size_t off) {
    return std::uint16_t(b[off] | (b[off + 1] << 8));
}

struct Rgb {
    std::uint8_t r, g, b;
};
constexpr Rgb kA{10, 20, 30};
constexpr Rgb kB{200, 150, 100};
constexpr Rgb kC{0, 255, 128};
constexpr Rgb kD{255, 0, 7};
constexpr Rgb kBlack{0, 0, 0};

// Palette entries as stored: blue, green, red, then a reserved byte (or none
// for the 12-byte header's three-byte entries).
Bytes Palette(std::initializer_list<Rgb> colors, bool threeBytes = false) {
    Bytes b;
    for (const Rgb& c : colors) {
        for (std::uint8_t v : {c.b, c.g, c.r}) b.push_back(v);
        if (!threeBytes) b.push_back(0x5A);  // reserved byte, must be ignored
    }
    return b;
}

// Rows in file order, each padded to a multiple of 4 bytes with 0xCC filler.
Bytes Rows(std::initializer_list<Bytes> rows) {
    Bytes b;
    for (const Bytes& r : rows) {
        b.insert(b.end(), r.begin(), r.end());
        while (b.size() % 4) b.push_back(0xCC);
    }
    return b;
}

Bytes Pixels(std::initializer_list<Rgb> px) {
    Bytes b;
    for (const Rgb& c : px)
        for (std::uint8_t v : {c.r, c.g, c.b}) b.push_back(v);
    return b;
}

struct FileParts {
    std::uint32_t headerSize = 40;  // 12, 40, 52, 56, 108 or 124
    std::int32_t width = 1;
    std::int32_t height = 1;
    std::uint16_t planes = 1;
    std::uint16_t bpp = 24;
    std::uint32_t compression = 0;
    std::uint32_t colorsUsed = 0;
    std::vector<std::uint32_t> masks{};  // inside headers of 52+ bytes, else after the header
    Bytes palette{};
    std::size_t gap = 0;  // filler between palette and pixels
    Bytes pixels{};
    std::optional<std::uint32_t> pixelOffset{};  // replaces the computed one
};

Bytes MakeBmp(const FileParts& f) {
    Writer info;
    if (f.headerSize == 12) {
        info.U32(12).U16(std::uint16_t(f.width)).U16(std::uint16_t(f.height));
        info.U16(f.planes).U16(f.bpp);
    } else {
        info.U32(f.headerSize).I32(f.width).I32(f.height).U16(f.planes).U16(f.bpp);
        info.U32(f.compression).U32(std::uint32_t(f.pixels.size())).I32(2835).I32(2835);
        info.U32(f.colorsUsed).U32(0);
        if (f.headerSize > 40) {
            const std::size_t slots = f.headerSize >= 56 ? 4 : 3;
            for (std::size_t i = 0; i < slots; ++i) info.U32(i < f.masks.size() ? f.masks[i] : 0);
        }
        while (info.out.size() < f.headerSize) info.U8(0);
    }
    if (f.headerSize == 40)
        for (std::uint32_t m : f.masks) info.U32(m);

    const std::size_t offset = 14 + info.out.size() + f.palette.size() + f.gap;
    Writer file;
    file.U8('B').U8('M').U32(std::uint32_t(offset + f.pixels.size())).U16(0).U16(0);
    file.U32(f.pixelOffset.value_or(std::uint32_t(offset)));
    file.Append(info.out).Append(f.palette).Append(Bytes(f.gap, 0xEE)).Append(f.pixels);
    return file.out;
}

// ---------------------------------------------------------------- decoding

struct DecodeCase {
    std::string name;
    Bytes file;
    int width;
    int height;
    int bands;
    Bytes pixels;  // top-down
};

std::ostream& operator<<(std::ostream& os, const DecodeCase& c) { return os << c.name; }

std::vector<DecodeCase> DecodeCases() {
    std::vector<DecodeCase> cases;

    {  // Bit order is most significant first; unused trailing bits are ignored.
        FileParts f{.width = 3, .height = 2, .bpp = 1};
        f.palette = Palette({kA, kB});
        f.pixels = Rows({{0xBF}, {0x60}});  // bottom: 1 0 1 (+ set filler bits), top: 0 1 1
        cases.push_back({"Bpp1", MakeBmp(f), 3, 2, 3, Pixels({kA, kB, kB, kB, kA, kB})});
    }
    {  // Three palette entries; index 9 points past them and comes out black.
        FileParts f{.width = 3, .height = 1, .bpp = 4, .colorsUsed = 3};
        f.palette = Palette({kA, kB, kC});
        f.pixels = Rows({{0x20, 0x90}});
        cases.push_back({"Bpp4ShortPalette", MakeBmp(f), 3, 1, 3, Pixels({kC, kA, kBlack})});
    }
    {  // Full 256-entry palette.
        FileParts f{.width = 2, .height = 2, .bpp = 8};
        for (int i = 0; i < 256; ++i)
            f.palette.insert(f.palette.end(), {std::uint8_t(i / 2), std::uint8_t(255 - i),
                                               std::uint8_t(i), 0});
        auto color = [](int i) {
            return Rgb{std::uint8_t(i), std::uint8_t(255 - i), std::uint8_t(i / 2)};
        };
        f.pixels = Rows({{7, 128}, {0, 255}});
        cases.push_back({"Bpp8", MakeBmp(f), 2, 2, 3,
                         Pixels({color(0), color(255), color(7), color(128)})});
    }
    {  // The pixel offset, not the end of the palette, says where pixels start;
       // the filler in between is not part of the two-colour palette.
        FileParts f{.width = 3, .height = 1, .bpp = 8, .colorsUsed = 2};
        f.palette = Palette({kA, kB});
        f.gap = 6;
        f.pixels = Rows({{1, 0, 2}});
        cases.push_back({"Bpp8GapBeforePixels", MakeBmp(f), 3, 1, 3, Pixels({kB, kA, kBlack})});
    }
    {  // 5-5-5 without masks; the top bit is unused.
        FileParts f{.width = 3, .height = 2, .bpp = 16};
        f.pixels = Rows({{0x00, 0x7C, 0xE0, 0x03, 0x1F, 0x80},    // bottom: red, green, blue
                         {0x10, 0x42, 0x00, 0x00, 0xFF, 0x7F}});  // top: 16/31 grey, black, white
        cases.push_back({"Bpp16Default555", MakeBmp(f), 3, 2, 3,
                         Pixels({{132, 132, 132}, kBlack, {255, 255, 255},
                                 {255, 0, 0}, {0, 255, 0}, {0, 0, 255}})});
    }
    {  // 5-6-5 masks after a 40-byte header.
        FileParts f{.width = 3, .height = 1, .bpp = 16, .compression = 3};
        f.masks = {0xF800, 0x07E0, 0x001F};
        f.pixels = Rows({{0x00, 0xF8, 0xE0, 0x07, 0x10, 0x04}});  // 0x0410: green 32/63, blue 16/31
        cases.push_back({"Bpp16Bitfields565", MakeBmp(f), 3, 1, 3,
                         Pixels({{255, 0, 0}, {0, 255, 0}, {0, 130, 132}})});
    }
    {  // 4-4-4-4 with alpha from a 108-byte header.
        FileParts f{.headerSize = 108, .width = 2, .height = 1, .bpp = 16, .compression = 3};
        f.masks = {0x0F00, 0x00F0, 0x000F, 0xF000};
        f.pixels = Rows({{0x08, 0xFF, 0xF0, 0x0F}});  // 0xFF08, 0x0FF0
        cases.push_back({"Bpp16Argb4444", MakeBmp(f), 2, 1, 4,
                         {255, 0, 136, 255, 255, 255, 0, 0}});
    }
    {  // The fourth byte of uncompressed 32-bit pixels is not alpha.
        FileParts f{.width = 2, .height = 1, .bpp = 32};
        f.pixels = Rows({{30, 20, 10, 0xFF, 100, 150, 200, 0x7F}});
        cases.push_back({"Bpp32NoAlpha", MakeBmp(f), 2, 1, 3, Pixels({kA, kB})});
    }
    {
        FileParts f{.headerSize = 108, .width = 2, .height = 1, .bpp = 32, .compression = 3};
        f.masks = {0x00FF0000, 0x0000FF00, 0x000000FF, 0xFF000000};
        f.pixels = Rows({{30, 20, 10, 0x80, 100, 150, 200, 0x00}});
        cases.push_back({"Bpp32BitfieldsAlpha", MakeBmp(f), 2, 1, 4,
                         {10, 20, 30, 0x80, 200, 150, 100, 0}});
    }
    {  // An alpha mask whose alpha is zero everywhere means no alpha.
        FileParts f{.headerSize = 124, .width = 2, .height = 1, .bpp = 32, .compression = 3};
        f.masks = {0x00FF0000, 0x0000FF00, 0x000000FF, 0xFF000000};
        f.pixels = Rows({{30, 20, 10, 0, 100, 150, 200, 0}});
        cases.push_back({"Bpp32BitfieldsZeroAlpha", MakeBmp(f), 2, 1, 3, Pixels({kA, kB})});
    }
    {  // Four masks after a 40-byte header, red in the lowest byte.
        FileParts f{.width = 1, .height = 1, .bpp = 32, .compression = 6};
        f.masks = {0x000000FF, 0x0000FF00, 0x00FF0000, 0xFF000000};
        f.pixels = Rows({{10, 20, 30, 0xFF}});
        cases.push_back({"Bpp32AlphaBitfields", MakeBmp(f), 1, 1, 4, {10, 20, 30, 0xFF}});
    }
    {  // 10-bit channels keep their top 8 bits; no alpha mask gives 3 bands.
        FileParts f{.headerSize = 56, .width = 1, .height = 1, .bpp = 32, .compression = 3};
        f.masks = {0x3FF00000, 0x000FFC00, 0x000003FF, 0};
        const std::uint32_t px = (0x3FFu << 20) | (0x200u << 10) | 0x004u | 0xC0000000u;
        f.pixels = Writer{}.U32(px).out;
        cases.push_back({"Bpp32Bitfields101010", MakeBmp(f), 1, 1, 3, {255, 128, 1}});
    }
    {  // Two rows of 6 bytes, each padded to 8.
        FileParts f{.headerSize = 124, .width = 2, .height = 2, .bpp = 24};
        f.pixels = Rows({{30, 20, 10, 100, 150, 200}, {128, 255, 0, 7, 0, 255}});
        cases.push_back({"Bpp24BottomUpV5Header", MakeBmp(f), 2, 2, 3, Pixels({kC, kD, kA, kB})});
    }
    {
        FileParts f{.width = 1, .height = -2, .bpp = 24};
        f.pixels = Rows({{30, 20, 10}, {100, 150, 200}});
        cases.push_back({"Bpp24TopDown", MakeBmp(f), 1, 2, 3, Pixels({kA, kB})});
    }
    {  // Some writers leave the padding off the last row.
        FileParts f{.width = 1, .height = 2, .bpp = 24};
        f.pixels = Rows({{30, 20, 10}});
        f.pixels.insert(f.pixels.end(), {100, 150, 200});
        cases.push_back({"Bpp24LastRowUnpadded", MakeBmp(f), 1, 2, 3, Pixels({kB, kA})});
    }
    {  // Encoded run, vertical delta, literal run with a pad byte; skipped pixels are 0.
        FileParts f{.width = 4, .height = 3, .bpp = 8, .compression = 1, .colorsUsed = 4};
        f.palette = Palette({kA, kB, kC, kD});
        f.pixels = {0x02, 0x00,              // A A
                    0x00, 0x02, 0x01, 0x01,  // move to x 3 of the next row
                    0x01, 0x03,              // D
                    0x00, 0x00,              // end of line
                    0x00, 0x03, 1, 2, 3, 0,  // B C D, pad byte
                    0x01, 0x00,              // A
                    0x00, 0x01};             // end of bitmap
        cases.push_back({"Rle8", MakeBmp(f), 4, 3, 3,
                         Pixels({kB, kC, kD, kA, kBlack, kBlack, kBlack, kD, kA, kA, kBlack,
                                 kBlack})});
    }
    {  // Odd encoded run alternates nibbles; 5 literal nibbles take 3 bytes plus a pad.
        FileParts f{.width = 6, .height = 2, .bpp = 4, .compression = 2, .colorsUsed = 4};
        f.palette = Palette({kA, kB, kC, kD});
        f.pixels = {0x05, 0x12,                          // B C B C B
                    0x01, 0x30,                          // D
                    0x00, 0x00,                          // end of line
                    0x00, 0x05, 0x30, 0x12, 0x20, 0x00,  // D A B C C, pad byte
                    0x01, 0x20,                          // C
                    0x00, 0x01};
        cases.push_back({"Rle4", MakeBmp(f), 6, 2, 3,
                         Pixels({kD, kA, kB, kC, kC, kC, kB, kC, kB, kC, kB, kD})});
    }
    {  // 12-byte header: 16-bit sizes and three-byte palette entries.
        FileParts f{.headerSize = 12, .width = 3, .height = 1, .bpp = 4};
        Bytes palette;
        for (int i = 0; i < 16; ++i)
            palette.insert(palette.end(),
                           {std::uint8_t(255 - i), std::uint8_t(i), std::uint8_t(i * 16)});
        f.palette = palette;
        f.pixels = Rows({{0x1F, 0x70}});
        cases.push_back({"CoreHeader", MakeBmp(f), 3, 1, 3,
                         {16, 1, 254, 240, 15, 240, 112, 7, 248}});
    }
    return cases;
}

class DecodeTable : public ::testing::TestWithParam<DecodeCase> {};

TEST_P(DecodeTable, DecodesPixelsTopDown) {
    const DecodeCase& c = GetParam();
    BmpPixels out;
    ASSERT_EQ(DecodeBmp(c.file, 1 << 20, out), BmpStatus::Ok);
    EXPECT_EQ(out.width, c.width);
    EXPECT_EQ(out.height, c.height);
    EXPECT_EQ(out.bands, c.bands);
    EXPECT_EQ(out.data, c.pixels);

    BmpSize size;
    ASSERT_EQ(ReadBmpSize(c.file, size), BmpStatus::Ok);
    EXPECT_EQ(size.width, c.width);
    EXPECT_EQ(size.height, c.height);
}

// Padding is at most 3 bytes, so anything shorter lost pixel or header bytes.
TEST_P(DecodeTable, EveryTruncationIsRefused) {
    const DecodeCase& c = GetParam();
    for (std::size_t len = 0; len + 3 < c.file.size(); ++len) {
        const Bytes part(c.file.begin(), c.file.begin() + len);
        BmpPixels out;
        EXPECT_NE(DecodeBmp(part, 1 << 20, out), BmpStatus::Ok) << "length " << len;
        EXPECT_TRUE(out.data.empty());
    }
}

// Whatever a damaged byte does, a decoded result must match its own size.
TEST_P(DecodeTable, DamagedBytesKeepTheResultConsistent) {
    const DecodeCase& c = GetParam();
    for (std::size_t i = 0; i < c.file.size(); ++i) {
        for (std::uint8_t v : {0x00, 0x01, 0x7F, 0x80, 0xFF}) {
            Bytes damaged = c.file;
            damaged[i] = v;
            BmpPixels out;
            if (DecodeBmp(damaged, 1 << 12, out) == BmpStatus::Ok) {
                ASSERT_TRUE(out.bands == 3 || out.bands == 4);
                ASSERT_EQ(out.data.size(), std::size_t(out.width) * out.height * out.bands)
                    << "byte " << i << " = " << int(v);
            } else {
                ASSERT_TRUE(out.data.empty());
            }
        }
    }
}

// The picture loader reads every variant too, wherever the pixels start:
// its header check reads only the start of the file.
TEST_P(DecodeTable, LoadsThroughThePictureLoaderWithPixelsFarIntoTheFile) {
    const DecodeCase& c = GetParam();
    for (std::size_t gap : {std::size_t(0), std::size_t(1500)}) {
        Bytes file = c.file;
        const std::uint32_t offset = U32At(file, 10);
        file.insert(file.begin() + offset, gap, 0xEE);
        for (int i = 0; i < 4; ++i) file[10 + i] = std::uint8_t((offset + gap) >> (8 * i));
        test::ScratchDir dir;
        const std::string path = dir / "picture.bmp";
        test::WriteText(path, std::string(file.begin(), file.end()));

        const Result<PictureHeader> header = ReadPictureHeader(path);
        ASSERT_TRUE(header) << "gap " << gap << ": " << header.error().description;
        EXPECT_EQ(header.value().width, c.width);
        EXPECT_EQ(header.value().height, c.height);
        const Result<vips::VImage> image = LoadPicture(path, header.value());
        ASSERT_TRUE(image) << "gap " << gap;
        std::size_t size = 0;
        void* pixels = image.value().write_to_memory(&size);
        const Bytes loaded(static_cast<std::uint8_t*>(pixels), static_cast<std::uint8_t*>(pixels) + size);
        g_free(pixels);
        EXPECT_EQ(image.value().bands(), c.bands);
        EXPECT_EQ(loaded, c.pixels) << "gap " << gap;
    }
}

INSTANTIATE_TEST_SUITE_P(Bmp, DecodeTable, ::testing::ValuesIn(DecodeCases()),
                         [](const auto& info) { return info.param.name; });

// ---------------------------------------------------------------- bad input

struct BadCase {
    std::string name;
    Bytes file;
    BmpStatus status;
    bool headerFault;  // ReadBmpSize must give the same status
};

std::ostream& operator<<(std::ostream& os, const BadCase& c) { return os << c.name; }

FileParts Good24() {
    FileParts f{.width = 2, .height = 2, .bpp = 24};
    f.pixels = Rows({{1, 2, 3, 4, 5, 6}, {7, 8, 9, 10, 11, 12}});
    return f;
}

FileParts Rle8(Bytes stream) {
    FileParts f{.width = 4, .height = 2, .bpp = 8, .compression = 1, .colorsUsed = 2};
    f.palette = Palette({kA, kB});
    f.pixels = std::move(stream);
    return f;
}

std::vector<BadCase> BadCases() {
    std::vector<BadCase> cases;
    auto add = [&](std::string name, Bytes file, BmpStatus status, bool headerFault) {
        cases.push_back({std::move(name), std::move(file), status, headerFault});
    };
    auto with = [](auto change) {
        FileParts f = Good24();
        change(f);
        return MakeBmp(f);
    };
    const Bytes good = MakeBmp(Good24());

    add("Empty", {}, BmpStatus::NotBmp, true);
    add("SignatureOnly", {'B', 'M'}, BmpStatus::NotBmp, true);
    Bytes wrongSignature = good;
    wrongSignature[1] = 'A';
    add("WrongSignature", wrongSignature, BmpStatus::NotBmp, true);
    add("InfoHeaderCut", Bytes(good.begin(), good.begin() + 30), BmpStatus::Corrupt, true);
    add("PixelDataCut", Bytes(good.begin(), good.end() - 4), BmpStatus::Corrupt, false);
    add("PixelOffsetPastEnd", with([&](FileParts& f) { f.pixelOffset = good.size() + 1; }),
        BmpStatus::Corrupt, true);
    add("PixelOffsetInHeader", with([](FileParts& f) { f.pixelOffset = 30; }), BmpStatus::Corrupt,
        true);
    add("PaletteMissing", with([](FileParts& f) { f.bpp = 8; }), BmpStatus::Corrupt, true);
    add("MasksMissing", MakeBmp(FileParts{.bpp = 16, .compression = 3}), BmpStatus::Corrupt, true);
    add("ZeroWidth", with([](FileParts& f) { f.width = 0; }), BmpStatus::Corrupt, true);
    add("NegativeWidth", with([](FileParts& f) { f.width = -2; }), BmpStatus::Corrupt, true);
    add("ZeroHeight", with([](FileParts& f) { f.height = 0; }), BmpStatus::Corrupt, true);
    add("IntMinHeight",
        with([](FileParts& f) { f.height = std::numeric_limits<std::int32_t>::min(); }),
        BmpStatus::Corrupt, true);
    add("TwoPlanes", with([](FileParts& f) { f.planes = 2; }), BmpStatus::Unsupported, true);
    add("Bpp7", with([](FileParts& f) { f.bpp = 7; }), BmpStatus::Unsupported, true);
    add("Bpp2", with([](FileParts& f) { f.bpp = 2; }), BmpStatus::Unsupported, true);
    add("Jpeg", with([](FileParts& f) { f.bpp = 0, f.compression = 4; }), BmpStatus::Unsupported,
        true);
    add("Png", with([](FileParts& f) { f.compression = 5; }), BmpStatus::Unsupported, true);
    add("Os2Header", with([](FileParts& f) { f.headerSize = 64; }), BmpStatus::Unsupported, true);
    add("Rle8At24Bits", with([](FileParts& f) { f.compression = 1; }), BmpStatus::Corrupt, true);
    add("MaskWithGap", with([](FileParts& f) {
            f.bpp = 32, f.compression = 3, f.masks = {0x00FF0000, 0x0000F0F0, 0xFF};
        }),
        BmpStatus::Corrupt, true);
    add("CoreHeaderZeroWidth", MakeBmp(FileParts{.headerSize = 12, .width = 0}),
        BmpStatus::Corrupt, true);

    add("RleRunPastRowEnd", MakeBmp(Rle8({0x05, 0x00, 0x00, 0x01})), BmpStatus::Corrupt, false);
    add("RleLiteralPastRowEnd", MakeBmp(Rle8({0x02, 0x00, 0x00, 0x03, 1, 1, 1, 0, 0x00, 0x01})),
        BmpStatus::Corrupt, false);
    add("RleDeltaPastRowEnd", MakeBmp(Rle8({0x00, 0x02, 0x05, 0x00, 0x00, 0x01})),
        BmpStatus::Corrupt, false);
    add("RleDeltaPastLastRow", MakeBmp(Rle8({0x00, 0x02, 0x00, 0x02, 0x00, 0x01})),
        BmpStatus::Corrupt, false);
    add("RleRunPastLastRow",
        MakeBmp(Rle8({0x04, 0x01, 0x00, 0x00, 0x04, 0x01, 0x00, 0x00, 0x01, 0x00, 0x00, 0x01})),
        BmpStatus::Corrupt, false);
    add("RleLiteralCut", MakeBmp(Rle8({0x00, 0x04, 1, 0})), BmpStatus::Corrupt, false);
    add("RleDeltaCut", MakeBmp(Rle8({0x00, 0x02, 0x01})), BmpStatus::Corrupt, false);
    add("RleEndsBeforeLastRow", MakeBmp(Rle8({0x04, 0x01, 0x00, 0x00})), BmpStatus::Corrupt,
        false);
    return cases;
}

class BadInput : public ::testing::TestWithParam<BadCase> {};

TEST_P(BadInput, IsRefusedWithTheRightStatus) {
    const BadCase& c = GetParam();
    BmpPixels out;
    out.width = 9;
    out.height = 9;
    out.bands = 3;
    out.data.assign(243, 1);
    EXPECT_EQ(DecodeBmp(c.file, 1 << 20, out), c.status);
    EXPECT_EQ(out.width, 0);
    EXPECT_EQ(out.height, 0);
    EXPECT_TRUE(out.data.empty());

    BmpSize size;
    const BmpStatus headerStatus = ReadBmpSize(c.file, size);
    if (c.headerFault)
        EXPECT_EQ(headerStatus, c.status);
    else
        EXPECT_EQ(headerStatus, BmpStatus::Ok);
}

INSTANTIATE_TEST_SUITE_P(Bmp, BadInput, ::testing::ValuesIn(BadCases()),
                         [](const auto& info) { return info.param.name; });

TEST(BmpLooks, NeedsSignatureAndHeaderSize) {
    const Bytes good = MakeBmp(Good24());
    EXPECT_TRUE(LooksLikeBmp(good));
    EXPECT_TRUE(LooksLikeBmp(Bytes(good.begin(), good.begin() + 18)));
    EXPECT_FALSE(LooksLikeBmp(Bytes(good.begin(), good.begin() + 17)));
    Bytes other = good;
    other[0] = 'P';
    EXPECT_FALSE(LooksLikeBmp(other));
}

// A few header bytes claiming 2^31-1 squared pixels must be refused before
// anything is allocated: by the caller's limit, by the file size, or, for
// run-length data that no file size bounds, by what memory can address.
TEST(BmpLimits, HugeDimensionsAreRefusedWithoutAllocating) {
    FileParts f = Good24();
    f.width = std::numeric_limits<std::int32_t>::max();
    f.height = std::numeric_limits<std::int32_t>::max();
    const Bytes plain = MakeBmp(f);
    f.compression = 1;
    f.bpp = 8;
    f.palette = Palette({kA});
    const Bytes rle = MakeBmp(f);

    constexpr std::uint64_t kNoLimit = std::numeric_limits<std::uint64_t>::max();
    const struct {
        const char* name;
        const Bytes& file;
        std::uint64_t maxPixels;
        BmpStatus status;
    } rows[] = {
        {"plain, limited", plain, 100'000'000, BmpStatus::TooLarge},
        {"plain, unlimited", plain, kNoLimit, BmpStatus::Corrupt},
        {"rle, limited", rle, 100'000'000, BmpStatus::TooLarge},
        {"rle, unlimited", rle, kNoLimit, BmpStatus::TooLarge},
    };
    for (const auto& row : rows) {
        BmpPixels out;
        const std::size_t before = g_allocations;
        const BmpStatus status = DecodeBmp(row.file, row.maxPixels, out);
        const std::size_t allocations = g_allocations - before;
        EXPECT_EQ(status, row.status) << row.name;
        EXPECT_EQ(allocations, 0u) << row.name;
    }
}

// A run-length stream that ends long before the pixels its header claims is
// refused before the picture's memory is taken.
TEST(BmpLimits, ShortRunLengthStreamsAreRefusedWithoutAllocating) {
    for (std::uint16_t bpp : {4, 8}) {
        FileParts f{.width = 16383, .height = 16383, .bpp = bpp, .compression = bpp == 8 ? 1u : 2u};
        f.palette = Palette({kA, kB});
        f.pixels = {255, 0x11, 255, 0x11, 0, 0, 200, 0x01};  // two runs, a line end, a run: no end of bitmap
        const Bytes file = MakeBmp(f);
        ASSERT_LT(file.size(), 128u);
        BmpPixels out;
        const std::size_t before = g_allocations;
        EXPECT_EQ(DecodeBmp(file, 16383ull * 16383ull, out), BmpStatus::Corrupt) << bpp;
        EXPECT_EQ(g_allocations - before, 0u) << bpp;
    }
}

TEST(BmpLimits, PixelLimitIsInclusive) {
    const Bytes file = MakeBmp(Good24());  // 2 x 2
    BmpPixels out;
    EXPECT_EQ(DecodeBmp(file, 4, out), BmpStatus::Ok);
    EXPECT_EQ(DecodeBmp(file, 3, out), BmpStatus::TooLarge);
}

// ---------------------------------------------------------------- encoding

// 3 x 2 picture in a buffer with 2 spare bytes per row.
constexpr int kW = 3;
constexpr int kH = 2;
constexpr std::size_t kStride = kW * 3 + 2;
const Bytes kPicture = {
    1,  2,  3,  4,  5,  6,  7,  8,  9,  0xEE, 0xEE,  // top row
    11, 12, 13, 14, 15, 16, 17, 18, 19, 0xEE, 0xEE,  // bottom row
};

TEST(BmpEncode, WritesHeaders) {
    const Bytes file = EncodeBmp24(kW, kH, kPicture.data(), kStride);
    const std::uint32_t rowSize = 12;  // 9 bytes padded to 12
    ASSERT_EQ(file.size(), 54u + rowSize * kH);
    EXPECT_EQ(file[0], 'B');
    EXPECT_EQ(file[1], 'M');
    EXPECT_EQ(U32At(file, 2), file.size());
    EXPECT_EQ(U32At(file, 6), 0u);  // reserved
    EXPECT_EQ(U32At(file, 10), 54u);
    EXPECT_EQ(U32At(file, 14), 40u);
    EXPECT_EQ(U32At(file, 18), std::uint32_t(kW));
    EXPECT_EQ(U32At(file, 22), std::uint32_t(kH));  // positive: bottom-up
    EXPECT_EQ(U16At(file, 26), 1);                   // planes
    EXPECT_EQ(U16At(file, 28), 24);
    EXPECT_EQ(U32At(file, 30), 0u);  // uncompressed
    EXPECT_EQ(U32At(file, 34), rowSize * kH);
    EXPECT_EQ(U32At(file, 38), 2835u);
    EXPECT_EQ(U32At(file, 42), 2835u);
    EXPECT_EQ(U32At(file, 46), 0u);  // no palette
    EXPECT_EQ(U32At(file, 50), 0u);
}

TEST(BmpEncode, StoresBottomRowFirstInBgrWithZeroPadding) {
    const Bytes file = EncodeBmp24(kW, kH, kPicture.data(), kStride);
    ASSERT_EQ(file.size(), 78u);
    const Bytes stored(file.begin() + 54, file.end());
    const Bytes expected = {13, 12, 11, 16, 15, 14, 19, 18, 17, 0, 0, 0,
                            3,  2,  1,  6,  5,  4,  9,  8,  7,  0, 0, 0};
    EXPECT_EQ(stored, expected);
}

TEST(BmpEncode, RoundTripsAnOddWidth) {
    constexpr int w = 5, h = 3;  // 15-byte rows padded to 16
    Bytes rgb(w * h * 3);
    for (std::size_t i = 0; i < rgb.size(); ++i) rgb[i] = std::uint8_t(i * 37 + 11);
    const Bytes file = EncodeBmp24(w, h, rgb.data(), w * 3);
    ASSERT_EQ(file.size(), 54u + 16 * h);

    BmpPixels out;
    ASSERT_EQ(DecodeBmp(file, w * h, out), BmpStatus::Ok);
    EXPECT_EQ(out.width, w);
    EXPECT_EQ(out.height, h);
    EXPECT_EQ(out.bands, 3);
    EXPECT_EQ(out.data, rgb);
}

TEST(BmpEncode, RefusesInvalidArguments) {
    const struct {
        int width, height;
        const std::uint8_t* rgb;
        std::size_t stride;
    } rows[] = {
        {0, kH, kPicture.data(), kStride},
        {kW, -1, kPicture.data(), kStride},
        {kW, kH, nullptr, kStride},
        {kW, kH, kPicture.data(), kW * 3 - 1},
        // 54 + (3 * 40000 bytes) * 40000 rows does not fit the 32-bit file size field
        {40000, 40000, kPicture.data(), 120000},
    };
    for (const auto& r : rows)
        EXPECT_TRUE(EncodeBmp24(r.width, r.height, r.rgb, r.stride).empty())
            << r.width << "x" << r.height << " stride " << r.stride;
}

}  // namespace
}  // namespace zamo
