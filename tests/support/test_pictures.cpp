/*
 * Helpers for picture tests: scratch folders, writing and reopening pictures through the engine's
 * own saver and loader, flat-colour images built with libvips, pixel checks, small file utilities
 * and a crafted BMP header. A global gtest environment starts the engine and loads font aliases
 * once, before any test. The pixel checks flatten an image into packed 8-bit bytes with at least
 * three bands and index them row by row.
 */
#include "test_pictures.h"

#include <unistd.h>

#include <algorithm>
#include <cstdint>
#include <fstream>
#include <memory>
#include <ostream>
#include <sstream>

#include "engine/ascii_case.h"
#include "engine/engine_runtime.h"
#include "engine/picture_loader.h"
#include "engine/save_picture.h"
#include "engine/text_render.h"

namespace zamo::test {
namespace fs = std::filesystem;
using vips::VImage;

ScratchDir::ScratchDir() {
    std::string pattern = (fs::temp_directory_path() / "zamo-test-XXXXXX").string();
    path_ = mkdtemp(pattern.data());
}

ScratchDir::~ScratchDir() {
    std::error_code ec;
    // Owner rights are added back first so folders a test made read-only can be emptied; errors go
    // into ec rather than throwing from a destructor.
    fs::permissions(path_, fs::perms::owner_all, fs::perm_options::add, ec);
    fs::remove_all(path_, ec);
}

void WritePicture(const VImage& image, const std::string& path) {
    // Only .bmp, in any letter case, goes through the engine's SaveBMP; other extensions are left
    // to libvips, which picks the saver from the extension.
    if (ToLowerAscii(fs::path(path).extension().string()) != ".bmp") return image.write_to_file(path.c_str());
    if (const auto error = SaveBMP(image, path)) throw std::runtime_error(path + ": " + error->description);
}

VImage OpenWritten(const std::string& path) {
    // Files whose header the engine can read open through its loader; anything else falls back to
    // libvips.
    if (const Result<PictureHeader> header = ReadPictureHeader(path)) {
        Result<VImage> picture = LoadPicture(path, header.value());
        if (!picture) throw std::runtime_error(path + ": " + picture.error().description);
        return picture.value().copy_memory();
    }
    vips_error_clear();
    // HEIF loading is unblocked only for this call and blocked again on both the success and the
    // exception path; copy_memory decodes the pixels inside that window.
    vips_operation_block_set("VipsForeignLoadHeif", FALSE);
    VImage image;
    try {
        image = VImage::new_from_file(path.c_str()).copy_memory();
    } catch (...) {
        vips_operation_block_set("VipsForeignLoadHeif", TRUE);
        throw;
    }
    vips_operation_block_set("VipsForeignLoadHeif", TRUE);
    return image;
}

void StartTestEngine() { ASSERT_TRUE(StartEngine("zamo-tests", 1)); }

namespace {
struct EngineEnvironment : ::testing::Environment {
    void SetUp() override {
        StartTestEngine();
        LoadFontAliases(ZAMO_FONT_ALIASES);
    }
};
// Registering at static initialisation makes gtest run SetUp once before the first test; gtest
// owns the environment.
[[maybe_unused]] auto* const kEngineEnvironment = ::testing::AddGlobalTestEnvironment(new EngineEnvironment);
}  // namespace

namespace {

// Starts with the last colour everywhere, then for k from the second-to-last edge down to 0
// recolours pixels whose coordinate is below edges[k] with colours[k]. With edges {10, 20, 30} and
// colours {r, g, b}: all b, then below 20 g, then below 10 r; the last edge is never read.
VImage Bands(int width, int height, const std::vector<int>& edges, const std::vector<Rgb>& colours, bool columns) {
    VImage coord = columns ? VImage::xyz(width, height).extract_band(0) : VImage::xyz(width, height).extract_band(1);
    VImage image = Solid(width, height, colours.back());
    for (int k = int(edges.size()) - 2; k >= 0; --k) {
        VImage inside = coord < edges[k];
        image = inside.ifthenelse(std::vector<double>(colours[k].begin(), colours[k].end()), image);
    }
    return image.cast(VIPS_FORMAT_UCHAR).copy(VImage::option()->set("interpretation", VIPS_INTERPRETATION_sRGB));
}

}  // namespace

VImage ColumnBands(int width, int height, const std::vector<int>& edges, const std::vector<Rgb>& colours) {
    return Bands(width, height, edges, colours, true).copy_memory();
}

VImage RowBands(int width, int height, const std::vector<int>& edges, const std::vector<Rgb>& colours) {
    return Bands(width, height, edges, colours, false).copy_memory();
}

VImage Solid(int width, int height, Rgb c) {
    return VImage::black(width, height)
        .new_from_image(std::vector<double>(c.begin(), c.end()))
        .cast(VIPS_FORMAT_UCHAR)
        .copy(VImage::option()->set("interpretation", VIPS_INTERPRETATION_sRGB));
}

Rgb PixelAt(const VImage& image, int x, int y) {
    const std::vector<double> p = image.getpoint(x, y);
    // A one-band image repeats its value for green and blue; a two-band image uses band 1 as green
    // and band 0 again as blue.
    return {int(p[0]), int(p.size() > 1 ? p[1] : p[0]), int(p.size() > 2 ? p[2] : p[0])};
}

::testing::AssertionResult RegionIs(const VImage& image, int x, int y, int w, int h, Rgb colour, int tolerance) {
    // Grey areas are widened to three bands; extra bands such as alpha are skipped over but not
    // compared. The first channel off by more than tolerance fails, reported in image coordinates.
    VImage region = image.extract_area(x, y, w, h).cast(VIPS_FORMAT_UCHAR);
    if (region.bands() == 1) region = vips::VImage::bandjoin({region, region, region});
    const int bands = region.bands();
    std::size_t size = 0;
    std::unique_ptr<std::uint8_t, decltype(&g_free)> pixels(static_cast<std::uint8_t*>(region.write_to_memory(&size)),
                                                            &g_free);
    for (int j = 0; j < h; ++j) {
        for (int i = 0; i < w; ++i) {
            const std::uint8_t* p = pixels.get() + (std::size_t(j) * w + i) * bands;
            for (int c = 0; c < 3; ++c) {
                if (std::abs(p[c] - colour[c]) > tolerance) {
                    return ::testing::AssertionFailure()
                           << "pixel (" << x + i << "," << y + j << ") is (" << int(p[0]) << "," << int(p[1]) << ","
                           << int(p[2]) << "), expected (" << colour[0] << "," << colour[1] << "," << colour[2]
                           << ") within " << tolerance;
                }
            }
        }
    }
    return ::testing::AssertionSuccess();
}

Box InkBox(const VImage& image, Rgb background, int tolerance) {
    VImage rgb = image.cast(VIPS_FORMAT_UCHAR);
    if (rgb.bands() == 1) rgb = vips::VImage::bandjoin({rgb, rgb, rgb});
    const int bands = rgb.bands(), w = rgb.width(), h = rgb.height();
    std::size_t size = 0;
    std::unique_ptr<std::uint8_t, decltype(&g_free)> pixels(static_cast<std::uint8_t*>(rgb.write_to_memory(&size)),
                                                            &g_free);
    // Starts inverted so the first differing pixel sets all four edges; one differing pixel at
    // (3,5) gives [3,5 - 4,6).
    Box box{w, h, 0, 0};
    for (int y = 0; y < h; ++y) {
        for (int x = 0; x < w; ++x) {
            const std::uint8_t* p = pixels.get() + (std::size_t(y) * w + x) * bands;
            bool differs = false;
            for (int c = 0; c < 3; ++c) differs |= std::abs(p[c] - background[c]) > tolerance;
            if (!differs) continue;
            box.x0 = std::min(box.x0, x);
            box.y0 = std::min(box.y0, y);
            box.x1 = std::max(box.x1, x + 1);
            box.y1 = std::max(box.y1, y + 1);
        }
    }
    return box.empty() ? Box{} : box;
}

std::ostream& operator<<(std::ostream& out, const Box& b) {
    return out << "[" << b.x0 << "," << b.y0 << " - " << b.x1 << "," << b.y1 << ")";
}

std::string ReadText(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

void WriteText(const std::string& path, const std::string& text) { std::ofstream(path, std::ios::binary) << text; }

// Names only, sorted so listings compare regardless of directory order; throws if the folder
// cannot be opened.
std::vector<std::string> FilesIn(const std::string& folder) {
    std::vector<std::string> names;
    for (const auto& e : fs::directory_iterator(folder)) names.push_back(e.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
}

// Only the BMP header bytes for the given size, with no pixel rows after it. Each field is written
// least significant byte first: le32(54) gives 0x36 0 0 0, and a height of -1 gives FF FF FF FF.
std::string BmpBomb(std::int32_t width, std::int32_t height) {
    auto le32 = [](std::uint32_t v) { return std::string{char(v), char(v >> 8), char(v >> 16), char(v >> 24)}; };
    auto le16 = [](std::uint16_t v) { return std::string{char(v), char(v >> 8)}; };
    return "BM" + le32(54) + le32(0) + le32(54) + le32(40) + le32(std::uint32_t(width)) + le32(std::uint32_t(height)) +
           le16(1) + le16(24) + le32(0) + le32(0) + le32(2835) + le32(2835) + le32(0) + le32(0);
}

}  // namespace zamo::test
