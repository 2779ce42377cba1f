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

#include <vips/vips8>

#include "engine/picture_pipeline.h"
#include "engine/engine_runtime.h"
#include "engine/product_frame.h"
#include "engine/product_mask.h"
#include "framing_set.h"

using namespace zamo;
using vips::VImage;

namespace {

void Quality(const std::string& set) {
    const int tolerance = FrameSettings{}.backgroundTolerance;
    double sum = 0, lowest = 1;
    std::string lowestName;
    const auto cases = test::FramingSet(set);
    for (const test::FramingCase& c : cases) {
        const test::Mask found = test::MaskOf(ProductMask(VImage::new_from_file(c.picture.c_str()), tolerance));
        const double iou = test::IoU(found, test::Resized(test::ExactMask(c.mask), found.width, found.height));
        std::printf("iou %-26s %.4f\n", c.name.c_str(), iou);
        sum += iou;
        if (iou < lowest) lowest = iou, lowestName = c.name;
    }
    std::printf("iou mean %.4f lowest %.4f (%s) over %zu pictures\n", sum / cases.size(), lowest,
                lowestName.c_str(), cases.size());

    constexpr int kCanvas = 800;
    for (int fill : {60, 85, 100}) {
        FrameSettings settings;
        settings.fillPercent = fill;
        double worst = 0;
        std::string worstName;
        for (const test::FramingCase& c : cases) {
            const Result<FramedPicture> f =
                FrameProduct(VImage::new_from_file(c.picture.c_str()), settings, kCanvas, kCanvas);
            if (!f) {
                std::printf("fill %d %s: %s\n", fill, c.name.c_str(), f.error().description.c_str());
                continue;
            }
            const FramePlacement& at = f.value().placement;
            const test::MaskBox box = test::BoxOf(
                test::Placed(test::ExactMask(c.mask), at.scale, at.offsetX, at.offsetY, kCanvas, kCanvas));
            const double error =
                std::abs(100.0 * std::max(box.x1 - box.x0, box.y1 - box.y0) / kCanvas - fill);
            if (error > worst) worst = error, worstName = c.name;
        }
        std::printf("fill %d%%: largest error %.2f points (%s)\n", fill, worst, worstName.c_str());
    }
}

double MillisecondsPerPicture(const JobSettings& job, const std::vector<std::string>& pictures, int rounds) {
    const auto start = std::chrono::steady_clock::now();
    for (int r = 0; r < rounds; ++r)
        for (const std::string& p : pictures) {
            Result<Rendered> rendered = RenderPicture(job, p);
            if (!rendered || !EncodeRendered(job, rendered.value().canvas)) std::printf("failed: %s\n", p.c_str());
        }
    const std::chrono::duration<double, std::milli> spent = std::chrono::steady_clock::now() - start;
    return spent.count() / (rounds * pictures.size());
}

void Time(const std::string& set, const std::string& scratch, int rounds) {
    // 12 MP JPEGs: the set's 640 x 480 scenes enlarged to 4000 x 3000.
    std::vector<std::string> pictures;
    for (const char* scene : {"mug", "handbag", "headphones", "watch"}) {
        const std::string out = scratch + "/" + scene + "-12mp.jpg";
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
    JobSettings framed = jobA;
    framed.frame.frameProduct = true;

    MillisecondsPerPicture(jobA, pictures, 1);  // warm the caches
    const double plain = MillisecondsPerPicture(jobA, pictures, rounds);
    const double withFrame = MillisecondsPerPicture(framed, pictures, rounds);
    std::printf("job A on 12 MP JPEGs, one thread: %.1f ms a picture, framed %.1f ms: framing adds %.1f ms\n",
                plain, withFrame, withFrame - plain);
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 3) {
        std::fprintf(stderr, "usage: framing_bench SET_FOLDER SCRATCH_FOLDER [ROUNDS]\n");
        return 2;
    }
    if (!StartEngine("framing-bench", 1)) return 1;
    Quality(argv[1]);
    Time(argv[1], argv[2], argc > 3 ? std::atoi(argv[3]) : 5);
    return 0;
}
