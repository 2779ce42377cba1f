// Product framing on the framing test set (tests/data/framing): how well the
// mask matches the exact outline (IoU), how far the product's fill is from
// the asked one, and the time framing adds to job A (500 x 500 main picture,
// centre crop, JPG q80) on 12 MP pictures. Run by bench/framing.sh.

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

#include <sys/resource.h>

#include <vips/vips8>

#include "engine/engine_runtime.h"
#include "engine/picture_pipeline.h"
#include "engine/product_frame.h"
#include "engine/product_mask.h"
#include "framing_set.h"

using namespace zamo;
using vips::VImage;

namespace {

// Reports how well product masks match the set's exact masks (per-picture IoU, then mean and
// lowest), then the worst gap between the asked and the reached fill for three fill values.
void Quality(const std::string& set) {
    // The default tolerance of FrameSettings, so the mask is measured as framing would find it
    // with default settings.
    const int tolerance = FrameSettings{}.backgroundTolerance;
    double sum = 0, lowest = 1;
    std::string lowestName;
    const auto cases = test::FramingSet(set);
    for (const test::FramingCase& c : cases) {
        const test::Mask found = test::MaskOf(ProductMask(VImage::new_from_file(c.picture.c_str()), tolerance));
        // The exact mask is resized to the found mask's size so that IoU compares them pixel by
        // pixel.
        const double iou = test::IoU(found, test::Resized(test::ExactMask(c.mask), found.width, found.height));
        std::printf("iou %-26s %.4f\n", c.name.c_str(), iou);
        sum += iou;
        if (iou < lowest) lowest = iou, lowestName = c.name;
    }
    std::printf("iou mean %.4f lowest %.4f (%s) over %zu pictures\n", sum / cases.size(), lowest, lowestName.c_str(),
                cases.size());

    // A square canvas, so the fill error can use one side length for both axes.
    constexpr int kCanvas = 800;
    for (int fill : {60, 85, 100}) {
        FrameSettings settings;
        settings.fillPercent = fill;
        double worst = 0;
        std::string worstName;
        for (const test::FramingCase& c : cases) {
            const Result<FramedPicture> f =
                FrameProduct(VImage::new_from_file(c.picture.c_str()), settings, kCanvas, kCanvas);
            // A failed framing is printed and skipped, so it never counts as the worst error.
            if (!f) {
                std::printf("fill %d %s: %s\n", fill, c.name.c_str(), f.error().description.c_str());
                continue;
            }
            const FramePlacement& at = f.value().placement;
            // The exact mask is placed on the canvas with the frame's own scale and offsets, so
            // its box shows where the product actually landed.
            const test::MaskBox box =
                test::BoxOf(test::Placed(test::ExactMask(c.mask), at.scale, at.offsetX, at.offsetY, kCanvas, kCanvas));
            // The product's longer side as a percentage of the canvas, less the asked fill. For
            // example, a box 680 wide and 500 tall on 800 gives 85%: an error of 0 for fill 85 and
            // 25 points for fill 60.
            const double error = std::abs(100.0 * std::max(box.x1 - box.x0, box.y1 - box.y0) / kCanvas - fill);
            if (error > worst) worst = error, worstName = c.name;
        }
        std::printf("fill %d%%: largest error %.2f points (%s)\n", fill, worst, worstName.c_str());
    }
}

// Milliseconds of this process' processor time: on a busy machine closer to
// the work done than the wall clock.
double ProcessorMilliseconds() {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    // User plus system time, with seconds and microseconds both turned into milliseconds.
    return (usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) * 1e3 +
           (usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e3;
}

// Averages per picture, filled by MillisecondsPerPicture.
struct Spent {
    double wall = 0;       // ms a picture
    double processor = 0;  // ms a picture
};

// Renders and encodes every picture `rounds` times. A failure is printed but still counts in the
// divisor, so the averages cover every attempt.
Spent MillisecondsPerPicture(const JobSettings& job, const std::vector<std::string>& pictures, int rounds) {
    const auto start = std::chrono::steady_clock::now();
    const double processorStart = ProcessorMilliseconds();
    for (int r = 0; r < rounds; ++r)
        for (const std::string& p : pictures) {
            Result<Rendered> rendered = RenderPicture(job, p);
            if (!rendered || !EncodeRendered(job, rendered.value().canvas)) std::printf("failed: %s\n", p.c_str());
        }
    const std::chrono::duration<double, std::milli> spent = std::chrono::steady_clock::now() - start;
    // For example, one round over four pictures divides by 4.
    const double count = double(rounds) * double(pictures.size());
    return {spent.count() / count, (ProcessorMilliseconds() - processorStart) / count};
}

void Time(const std::string& set, const std::string& scratch, int rounds) {
    // 12 MP JPEGs: the set's 640 x 480 scenes enlarged to 4000 x 3000.
    std::vector<std::string> pictures;
    for (const char* scene : {"mug", "handbag", "headphones", "watch"}) {
        const std::string out = scratch + "/" + scene + "-12mp.jpg";
        // 6.25 takes 640 x 480 to 4000 x 3000.
        VImage::new_from_file((set + "/" + scene + "-grey.png").c_str())
            .resize(6.25)
            .jpegsave(out.c_str(), VImage::option()->set("Q", 90));
        pictures.push_back(out);
    }
    JobSettings jobA;
    jobA.sizeMode = kMain500;
    jobA.width = jobA.height = 500;
    jobA.cropToFit = true;
    jobA.xCutMode = jobA.yCutMode = 1;
    jobA.jpegQuality = 80;
    // A copy of job A with only product framing turned on, so the difference between the two
    // timings is framing's cost alone.
    JobSettings framed = jobA;
    framed.frame.frameProduct = true;

    MillisecondsPerPicture(jobA, pictures, 1);  // warm the caches
    // Alternated, so that a change in the machine's speed falls on both.
    Spent plain, withFrame;
    for (int r = 0; r < rounds; ++r) {
        const Spent a = MillisecondsPerPicture(jobA, pictures, 1);
        const Spent f = MillisecondsPerPicture(framed, pictures, 1);
        // Each round adds its share, so after all rounds the sums are the means. With 5 rounds,
        // each measurement weighs one fifth.
        plain.wall += a.wall / rounds, plain.processor += a.processor / rounds;
        withFrame.wall += f.wall / rounds, withFrame.processor += f.processor / rounds;
    }
    std::printf("job A on 12 MP JPEGs, one thread: %.1f ms a picture, framed %.1f ms: framing adds %.1f ms\n",
                plain.wall, withFrame.wall, withFrame.wall - plain.wall);
    std::printf("processor time: %.1f ms a picture, framed %.1f ms: framing adds %.1f ms\n", plain.processor,
                withFrame.processor, withFrame.processor - plain.processor);
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 3) {
        std::fprintf(stderr, "usage: framing_bench SET_FOLDER SCRATCH_FOLDER [ROUNDS]\n");
        return 2;
    }
    if (!StartEngine("framing-bench", 1)) return 1;
    Quality(argv[1]);
    // Five rounds unless a third argument is given.
    Time(argv[1], argv[2], argc > 3 ? std::atoi(argv[3]) : 5);
    return 0;
}
