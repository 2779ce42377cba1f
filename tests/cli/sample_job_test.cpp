// The bundled sample job, run as ./run.sh runs it without a display: its
// shop name must be readable on the frame it is drawn over.

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>

#include "run_program.h"
#include "test_pictures.h"

namespace zamo {
namespace {

using test::Q;
using test::Ran;
using test::RunBatch;

// Relative luminance of an sRGB colour, 0 (black) to 1 (white).
double Luminance(double r, double g, double b) {
    auto linear = [](double c) {
        c /= 255.0;
        return c <= 0.04045 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4);
    };
    return 0.2126 * linear(r) + 0.7152 * linear(g) + 0.0722 * linear(b);
}

std::string Replaced(std::string text, const std::string& from, const std::string& to) {
    for (std::size_t at = text.find(from); at != std::string::npos; at = text.find(from, at + to.size()))
        text.replace(at, from.size(), to);
    return text;
}

// Two runs of the sample job on one sample, with and without its text: the
// pixels that differ are the text's. Its colour there must stand out from
// what lies under it by the contrast ratio that large text needs to be read.
TEST(SampleJob, TheShopNameStandsOutFromWhatItIsDrawnOn) {
    test::ScratchDir dir;
    const std::string samples = ZAMO_SAMPLES_DIR;
    const std::string job = test::ReadText(samples + "/sample-job.ini");
    ASSERT_NE(job.find("textWatermark=1"), std::string::npos);
    // The copy lies elsewhere: its frame and logo by their full paths.
    const std::string without =
        Replaced(Replaced(Replaced(job, "../bk/", samples + "/../bk/"), "../sy/", samples + "/../sy/"),
                 "textWatermark=1", "textWatermark=0");
    test::WriteText(dir / "without-text.ini", without);
    const std::string picture = samples + "/mug.jpg";
    for (const auto& [jobFile, out] :
         {std::pair{samples + "/sample-job.ini", dir / "with"}, std::pair{dir / "without-text.ini", dir / "without"}}) {
        const Ran ran = RunBatch("--quiet --job " + Q(jobFile) + " --out " + Q(out) + " " + Q(picture));
        ASSERT_EQ(ran.exitCode, 0) << ran.output;
    }
    const std::vector<std::string> with = test::FilesIn(dir / "with");
    const std::vector<std::string> bare = test::FilesIn(dir / "without");
    ASSERT_EQ(with.size(), 1u);
    ASSERT_EQ(bare.size(), 1u);
    const vips::VImage a = vips::VImage::new_from_file((dir / ("with/" + with[0])).c_str()).copy_memory();
    const vips::VImage b = vips::VImage::new_from_file((dir / ("without/" + bare[0])).c_str()).copy_memory();
    ASSERT_EQ(a.width(), b.width());
    ASSERT_EQ(a.height(), b.height());

    ASSERT_EQ(a.bands(), 3);
    ASSERT_EQ(b.bands(), 3);
    std::size_t size = 0;
    const std::unique_ptr<unsigned char, decltype(&g_free)> pa(static_cast<unsigned char*>(a.write_to_memory(&size)),
                                                               g_free);
    const std::unique_ptr<unsigned char, decltype(&g_free)> pb(static_cast<unsigned char*>(b.write_to_memory(&size)),
                                                               g_free);
    double text[3] = {}, under[3] = {};
    int count = 0;
    for (std::size_t i = 0; i + 2 < size; i += 3) {
        const unsigned char *p = pa.get() + i, *q = pb.get() + i;
        if (std::abs(p[0] - q[0]) + std::abs(p[1] - q[1]) + std::abs(p[2] - q[2]) < 90) continue;
        for (int c = 0; c < 3; ++c) {
            text[c] += p[c];
            under[c] += q[c];
        }
        ++count;
    }
    ASSERT_GT(count, 50) << "the text is drawn";
    const double lt = Luminance(text[0] / count, text[1] / count, text[2] / count);
    const double lu = Luminance(under[0] / count, under[1] / count, under[2] / count);
    const double ratio = (std::max(lt, lu) + 0.05) / (std::min(lt, lu) + 0.05);
    EXPECT_GE(ratio, 3.0) << "text luminance " << lt << ", under it " << lu;
}

}  // namespace
}  // namespace zamo
