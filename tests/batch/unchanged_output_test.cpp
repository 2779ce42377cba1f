// A job without output targets makes exactly the files it made before jobs
// could have targets: the checksums below were taken from that program's
// output for these jobs and pictures, and from this one, byte for byte. The
// image library's vector code differs between processors in its last bits,
// so the test runs its plain code, the same on every machine.

#include <glib.h>
#include <vips/vips.h>
#include <vips/vector.h>

#include <memory>

#include <gtest/gtest.h>

#include "batch/batch_run.h"
#include "test_pictures.h"

namespace zamo {
namespace {

std::string Sha256(const std::string& bytes) {
    gchar* sum = g_compute_checksum_for_data(G_CHECKSUM_SHA256, reinterpret_cast<const guchar*>(bytes.data()),
                                             bytes.size());
    std::string text = sum;
    g_free(sum);
    return text;
}

// Fixed pixels, no randomness: colour bands with a diagonal of gradients.
vips::VImage Fixture(int width, int height) {
    const vips::VImage xy = vips::VImage::xyz(width, height);
    const vips::VImage ramp = (xy[0] * 255.0 / width + xy[1] * 128.0 / height) % 256;
    const vips::VImage bands =
        test::ColumnBands(width, height, {width / 3, 2 * width / 3, width}, {test::kRed, test::kYellow, test::kBlue});
    return (bands * 0.6 + vips::VImage::bandjoin({ramp, ramp, ramp}) * 0.4)
        .cast(VIPS_FORMAT_UCHAR)
        .copy(vips::VImage::option()->set("interpretation", VIPS_INTERPRETATION_sRGB));
}

TEST(UnchangedOutput, AJobWithoutTargetsKeepsItsBytes) {
    const gboolean vectors = vips_vector_isenabled();
    vips_vector_set_enabled(FALSE);
    const std::shared_ptr<void> restore(nullptr, [vectors](void*) { vips_vector_set_enabled(vectors); });
    test::ScratchDir dir;
    const std::string jpeg = dir / "wide.jpg";
    Fixture(1200, 800).jpegsave(jpeg.c_str(), vips::VImage::option()->set("Q", 90));
    const std::string png = dir / "tall.png";
    Fixture(300, 500).pngsave(png.c_str());
    const std::string frame = dir / "frame.png";
    // A black frame 20 pixels wide around a clear middle.
    const vips::VImage alpha = vips::VImage::black(460, 460).embed(
        20, 20, 500, 500, vips::VImage::option()->set("extend", VIPS_EXTEND_BACKGROUND)->set("background", 255.0));
    test::Solid(500, 500, test::kBlack).bandjoin(alpha.cast(VIPS_FORMAT_UCHAR)).pngsave(frame.c_str());

    struct Case {
        const char* name;
        void (*set)(JobSettings&);
        const char* jpegSum;
        const char* pngSum;
    } cases[] = {
        {"500 centre crop, frame, JPG", [](JobSettings& j) {
             j.sizeMode = kMain500; j.width = j.height = 500; j.yCutMode = 1; j.borderFile = "frame.png"; },
         "ae4d9508d87887c7837246e0d78a51492de0c94d0529dd462d1c4d621e943610",
         "915780445635f6d7e7f53d711adbe50047efd4d3578725d758a79a07b1548dee"},
        {"width 333, turned, blurred, PNG", [](JobSettings& j) {
             j.width = 333; j.rotationMode = 3; j.blurAmount = 2; j.outputFormat = "PNG"; },
         "df25446d1c4ba92fff9c709a1aacd64d6a5eeb1bd82e9e30df0c67692c083451",
         "6bcb510e052612670e3ac50bbca957fbaabad09da36a7869a1a7e7faefa50073"},
        {"950 x 120 from the bottom, BMP", [](JobSettings& j) {
             j.sizeMode = kCustomSize; j.width = 950; j.height = 120; j.yCutMode = 2; j.outputFormat = "BMP"; },
         "0263a61c42e2106053a0fff56a8ee55234bc65add07cd885a676397b5b1254f5",
         "934c3afebf33fb8b106c6eee1653dd7bdb695dcf273f3e5303bcdfb5caf8dc35"},
    };
    for (const Case& c : cases) {
        JobSettings job;
        c.set(job);
        if (!job.borderFile.empty()) job.borderFile = dir / job.borderFile;
        job.outputFolder = dir / "out";
        std::filesystem::remove_all(job.outputFolder);
        std::filesystem::create_directory(job.outputFolder);
        BatchRun run(job, {jpeg, png}, 1);
        run.Run();
        ASSERT_TRUE(run.ErrorLines().empty()) << c.name;
        EXPECT_EQ(Sha256(test::ReadText(run.outcomes()[0].outputs[0].outputPath)), c.jpegSum) << c.name;
        EXPECT_EQ(Sha256(test::ReadText(run.outcomes()[1].outputs[0].outputPath)), c.pngSum) << c.name;
    }
}

}  // namespace
}  // namespace zamo
