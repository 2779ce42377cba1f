/*
 * Checks the frame-product settings from job file to saved picture. First, their keys must be
 * written and read back unchanged, and out-of-range values must be refused. Then a batch run with
 * two targets must place a product rectangle at each target's own fill and anchor. Scenes are grey
 * 640×480 PNGs with a blue rectangle, saved in one scratch folder. The fixture parses the framed
 * job and points its output at a second scratch folder, and ExpectProductAt measures the non-white
 * box in each saved file. A picture with no product, or one cut by an edge, is reported in the
 * run's error lines once per output.
 */
#include <filesystem>

#include <gtest/gtest.h>

#include "batch/batch_run.h"
#include "batch/job_fields.h"
#include "batch/job_file.h"
#include "batch/output_folders.h"
#include "batch/output_targets.h"
#include "engine/picture_pipeline.h"
#include "test_pictures.h"

namespace zamo {
namespace {
namespace fs = std::filesystem;
using test::Rgb;

TEST(FrameProductKeys, SurviveARoundTripAsWritten) {
    JobSettings job;
    // The fields in order are: frame on, 60 % fill, background colour, tolerance 30, keep shadow,
    // bottom anchor. The colour is stored with red in the low byte, so 0xF0E6FA is written as
    // #FAE6F0.
    job.frame = {true, 60, 0xF0E6FA, 30, true, kAnchorBottom};
    const std::string text = JobFileText(job);
    for (const char* line : {"frameProduct=1\n", "fillPercent=60\n", "backgroundColor=#FAE6F0\n",
                             "backgroundTolerance=30\n", "keepShadow=1\n", "productAnchor=bottom\n"})
        EXPECT_NE(text.find(line), std::string::npos) << line << text;
    JobSettings back;
    // ParseJobFile returns an error only on failure, so false means the text was accepted.
    ASSERT_FALSE(ParseJobFile(text, back));
    EXPECT_EQ(back, job);
}

TEST(FrameProductKeys, OutOfRangeAndUnknownValuesAreRefused) {
    const char* cases[][2] = {
        {"frameProduct", "2"},          {"fillPercent", "49"},         {"fillPercent", "101"},
        {"backgroundColor", "white"},   {"backgroundColor", "#FFFFF"}, {"backgroundTolerance", "0"},
        {"backgroundTolerance", "101"}, {"keepShadow", "yes"},         {"productAnchor", "top"},
    };
    for (const auto& [key, value] : cases) {
        JobSettings job;
        const auto error = SetJobField(job, key, value);
        // Each bad value must give an error naming its key and leave the job at its start values;
        // the refused bounds tried are 49 and 101 for fill and 0 and 101 for tolerance.
        ASSERT_TRUE(error) << key << "=" << value;
        EXPECT_NE(error->find(key), std::string::npos) << *error;
        EXPECT_EQ(job, JobSettings{});
    }
    // The ends of the fill range, 50 and 100, are themselves allowed.
    EXPECT_TRUE(InFieldRange(JobKey::fillPercent, 50) && InFieldRange(JobKey::fillPercent, 100));
}

constexpr Rgb kBackdrop{214, 212, 208};
constexpr Rgb kProduct{30, 60, 140};

// A product rectangle on a grey backdrop.
vips::VImage Scene(int x, int y, int w, int h) {
    // The rectangle is pasted at (x, y); one reaching y + h = 480 touches the bottom edge.
    return test::Solid(640, 480, kBackdrop).insert(test::Solid(w, h, kProduct), x, y);
}

// Target 1 keeps the job's 800×800 at 80 %, while target 2 overrides size, fill and anchor, so
// each target frames by its own keys.
const char* kFramedJob = R"([Job]
sizeMode=7
width=800
height=800
frameProduct=1
fillPercent=80
outputFormat=PNG
[Target.1]
folder=main
[Target.2]
folder=small
width=400
height=400
fillPercent=50
productAnchor=bottom
)";

class FrameProductRunTest : public ::testing::Test {
protected:
    JobSettings Job() const {
        JobSettings job;
        EXPECT_FALSE(ParseJobFile(kFramedJob, job));
        // Output goes to the scratch folder, so each test starts with an empty one.
        job.outputFolder = out_.path().string();
        return job;
    }
    std::string Source(const std::string& name, const vips::VImage& picture) const {
        const std::string path = src_ / name;
        picture.pngsave(path.c_str());
        return path;
    }
    test::ScratchDir src_, out_;
};

// The box of the product's pixels, each side within two pixels of `expected`
// (the blended edge).
void ExpectProductAt(const std::string& file, test::Box expected) {
    // The box is of pixels that differ from white, which is the product alone once the backdrop
    // has become white around it.
    const test::Box box = test::InkBox(vips::VImage::new_from_file(file.c_str()), test::kWhite);
    EXPECT_NEAR(box.x0, expected.x0, 2) << file << " " << box;
    EXPECT_NEAR(box.y0, expected.y0, 2) << file << " " << box;
    EXPECT_NEAR(box.x1, expected.x1, 2) << file << " " << box;
    EXPECT_NEAR(box.y1, expected.y1, 2) << file << " " << box;
}

TEST_F(FrameProductRunTest, EveryTargetFramesAtItsOwnFillAndNoProductMeansNoFile) {
    const std::vector<std::string> list = {
        Source("wide.png", Scene(100, 150, 300, 150)), Source("plain.png", test::Solid(640, 480, kBackdrop)),
        Source("cut.png", Scene(200, 240, 200, 240)),  // runs off the bottom edge
    };
    const JobSettings job = Job();
    // The per-target folders main and small must exist before the run saves into them.
    ASSERT_FALSE(MakeOutputFolders(OutputJobs(job)));
    BatchRun run(job, list, 2);
    // For main/wide, 300 becomes 640, giving 640×320 centred in 800: x 80–720, y (800−320)/2 = 240
    // to 560. For cut, 240 becomes 640 and 200 becomes about 533, centred from x ≈ (800−533)/2 =
    // 133.
    run.Run();

    // 300 x 150 at 80 % of 800, centred; at 50 % of 400, on the bottom margin of 100.
    ExpectProductAt(out_ / "main/wide.PNG", {80, 240, 720, 560});
    // For small the product is 200×100, so x runs from (400−200)/2 = 100; anchored at the bottom,
    // its lower edge is 400 − 100 = 300, so y runs 200–300.
    ExpectProductAt(out_ / "small/wide.PNG", {100, 200, 300, 300});
    // 200 x 240 at 80 %: 533 x 640, centred.
    ExpectProductAt(out_ / "main/cut.PNG", {133, 80, 667, 720});
    // Rows 0 to 235 above the product at y 240 must be pure white, leaving a few rows for the
    // blended edge.
    EXPECT_TRUE(
        test::RegionIs(vips::VImage::new_from_file((out_ / "main/wide.PNG").c_str()), 0, 0, 800, 236, test::kWhite, 0));

    // The picture with no product gets no file in any target.
    EXPECT_FALSE(fs::exists(out_ / "main/plain.PNG"));
    EXPECT_FALSE(fs::exists(out_ / "small/plain.PNG"));
    const std::vector<std::string> lines = run.ErrorLines();
    auto count = [&](const std::string& source, const std::string& words) {
        int n = 0;
        // A line counts when it starts with the source path and contains the words; with empty
        // words find returns 0, so every line for that source counts.
        for (const std::string& line : lines) n += line.rfind(source, 0) == 0 && line.find(words) != std::string::npos;
        return n;
    };
    EXPECT_EQ(count(list[1], "未找到商品主体"), 2) << "one line for each output";
    // The cut product is still saved (checked above) but reported, once per output.
    EXPECT_EQ(count(list[2], "下边截断"), 2);
    // The framed wide picture produces no error line at all.
    EXPECT_EQ(count(list[0], ""), 0);
}

TEST_F(FrameProductRunTest, BorderAndWatermarkAreLaidOnTheFramedCanvas) {
    // A red frame 20 pixels wide, open in the middle, and a green mark.
    const std::string border = src_ / "frame.png";
    // Opaque red 800×800 with a transparent 760×760 pasted at (20, 20) leaves a 20-pixel opaque
    // ring.
    test::Solid(800, 800, test::kRed)
        .bandjoin_const({255.0})
        .insert(test::Solid(760, 760, test::kRed).bandjoin_const({0.0}), 20, 20)
        .pngsave(border.c_str());
    const std::string mark = src_ / "mark.png";
    test::Solid(40, 20, test::kGreen).pngsave(mark.c_str());
    JobSettings job = Job();
    job.targets.clear();  // the job's own output
    job.borderFile = border;
    job.imageWatermark = true;
    job.watermarkImage = mark;
    // A value of 1 in this cell is full opacity, which the job file writes as
    // watermarkOpacity=100.
    job.watermarkMatrix[3][3] = 1;
    job.imagePosition = kTopLeft;

    // RenderPicture returns the finished canvas and any per-layer errors for one source.
    const Result<Rendered> rendered = RenderPicture(job, Source("square.png", Scene(100, 100, 200, 200)));
    ASSERT_TRUE(rendered.ok());
    EXPECT_TRUE(rendered.value().layerErrors.empty());
    const vips::VImage& out = rendered.value().canvas;
    // A strip of the top edge is the border's red, so the border is laid over the framed picture.
    EXPECT_TRUE(test::RegionIs(out, 400, 0, 400, 10, test::kRed, 0));
    // The 200×200 product becomes 640×640 at 80 % of 800, spanning 80 to 720, so the 400×400
    // square at (200, 200) lies inside it.
    EXPECT_TRUE(test::RegionIs(out, 200, 200, 400, 400, kProduct, 2));
    // The product shows through the ring's transparent middle.
    EXPECT_EQ(test::InkBox(out.extract_area(20, 20, 760, 760), test::kWhite).empty(), false);
    int green = 0;
    // Every second pixel of the top-left 100×100 is sampled, 2500 in all, and more than 50 green
    // ones show the mark was drawn there.
    for (int y = 0; y < 100; y += 2)
        for (int x = 0; x < 100; x += 2) green += test::PixelAt(out, x, y) == test::kGreen;
    EXPECT_GT(green, 50) << "the mark in the top-left corner";
}

}  // namespace
}  // namespace zamo
