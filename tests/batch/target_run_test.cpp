/*
 * Tests a batch run whose job lists several targets, each an [Target.N] section overriding job
 * keys with its own folder, size, format and byte budget. The fixture writes four JPEG photos into
 * a scratch folder; each test parses the shop job, makes the target folders with MakeOutputFolders
 * before running BatchRun, then checks outcomes, written files, error lines and the global decode
 * counter. Byte budgets are checked by encoding the same canvas again and finding the quality that
 * reproduces the file. The OutputFormats tests call EncodeRendered, SaveRendered and
 * EncodeToMemory directly on one canvas.
 */
#include <filesystem>
#include <map>

#include <gtest/gtest.h>

#include "batch/batch_run.h"
#include "batch/job_file.h"
#include "batch/output_folders.h"
#include "engine/picture_pipeline.h"
#include "engine/save_picture.h"
#include "test_pictures.h"

namespace zamo {
namespace {
namespace fs = std::filesystem;

// Photo-like detail at every scale, fine grain and coarse blotches of colour,
// over three bands of colour (red top, green middle, blue bottom): encoders
// have real work even at thumbnail size, and the banner's middle cut can be
// told from the top and the bottom.
vips::VImage Photo(int width, int height) {
    // For a height of 1100, third is 366 and the bands end at rows 366, 732 and 1100, so the blue
    // band takes the remainder.
    const int third = height / 3;
    vips::VImage bands = test::RowBands(width, height, {third, 2 * third, height}, {test::kRed, test::kGreen, test::kBlue});
    auto noise = [](int w, int h) {
        // Each band is independent Gaussian noise with a spread of 60, joined into three colour
        // bands.
        auto band = [&] { return vips::VImage::gaussnoise(w, h, vips::VImage::option()->set("sigma", 60.0)); };
        return vips::VImage::bandjoin({band(), band(), band()});
    };
    // Noise at a twelfth of the size, enlarged 12 times, gives blotches; the +1 makes it at least
    // as big as the picture, so for width 1800 it is 151 * 12 = 1812 wide and then cut to 1800.
    const vips::VImage coarse = noise(width / 12 + 1, height / 12 + 1).resize(12).extract_area(0, 0, width, height);
    // The weights 0.5, 0.3 and 0.2 add up to 1; the cast back to 8 bits lets the result be saved
    // as JPEG.
    return (bands * 0.5 + coarse * 0.3 + noise(width, height).gaussblur(0.8) * 0.2).cast(VIPS_FORMAT_UCHAR);
}

// The [Job] keys apply to every target; each target then sets its folder and size, and only main
// and thumb have a maxKB budget.
const char* kShopJob = R"([Job]
sizeMode=7
cropToFit=1
xCutMode=1
yCutMode=1
jpegQuality=90
[Target.1]
folder=main
width=800
height=800
maxKB=120
sharpen=1
[Target.2]
folder=list
width=310
height=310
outputFormat=PNG
[Target.3]
folder=thumb
width=100
height=100
outputFormat=WEBP
maxKB=8
[Target.4]
folder=banner
width=950
height=120
sharpen=2
)";

struct Expected {
    std::string folder;
    int width, height;
    std::string loader;  // as libvips names the format it read
    int maxKB;
};
// Listed in the order of the [Target.N] sections, which is also the order of each outcome's
// outputs; maxKB 0 means no budget is checked.
const Expected kTargets[] = {
    {"main", 800, 800, "jpegload", 120},
    {"list", 310, 310, "pngload", 0},
    {"thumb", 100, 100, "webpload", 8},
    {"banner", 950, 120, "jpegload", 0},
};

class TargetRunTest : public ::testing::Test {
protected:
    // Each photo is saved as JPEG at quality 92; small.jpg is smaller than the 800 x 800 target,
    // so it must be enlarged.
    TargetRunTest() {
        // Landscape, portrait, square and one smaller than the largest target.
        for (auto [name, w, h] : {std::tuple{"wide.jpg", 1800, 1100}, {"tall.jpg", 900, 1500},
                                  {"square.jpg", 1000, 1000}, {"small.jpg", 400, 300}}) {
            list_.push_back(src_ / name);
            Photo(w, h).jpegsave(list_.back().c_str(), vips::VImage::option()->set("Q", 92));
        }
    }
    JobSettings ShopJob() const {
        JobSettings job;
        // A false return means the job parsed without error; the output folder is set to the
        // scratch folder, under which each target's folder goes.
        EXPECT_FALSE(ParseJobFile(kShopJob, job));
        job.outputFolder = out_.path().string();
        return job;
    }
    // What a run's plan does before the run: each target's folder.
    static void MakeFolders(const JobSettings& job) { ASSERT_FALSE(MakeOutputFolders(OutputJobs(job))); }
    // The canvas of one target, rendered the way the run does: from one decode for every target.
    vips::VImage Canvas(const JobSettings& job, std::size_t target, const std::string& source) {
        // The decode is given every target's job, as the run does, and then only the asked target
        // is rendered, so its canvas matches the one the run encoded.
        const std::vector<OutputJob> outputs = OutputJobs(job);
        std::vector<const JobSettings*> jobs;
        for (const OutputJob& o : outputs) jobs.push_back(&o.job);
        Result<DecodedSource> decoded = DecodeSource(jobs, source);
        EXPECT_TRUE(decoded.ok());
        Result<Rendered> rendered = RenderFromSource(outputs[target].job, decoded.value());
        EXPECT_TRUE(rendered.ok());
        return rendered.value().canvas;
    }

    test::ScratchDir src_, out_;
    std::vector<std::string> list_;
};

TEST_F(TargetRunTest, EveryTargetIsMadeInItsFolderWithinItsBudgetFromOneDecode) {
    const JobSettings job = ShopJob();
    MakeFolders(job);
    BatchRun run(job, list_, 2);
    // PicturesDecoded is a running count across the process, so only the difference over this run
    // is checked.
    const std::uint64_t decodedBefore = PicturesDecoded();
    run.Run();
    EXPECT_EQ(PicturesDecoded() - decodedBefore, list_.size()) << "one decode per picture for all four targets";
    EXPECT_TRUE(run.ErrorLines().empty()) << run.ErrorLines()[0];
    // Four pictures times four targets give 16 saved files.
    EXPECT_EQ(run.SavedFiles(), 16);

    for (std::size_t t = 0; t < std::size(kTargets); ++t) {
        const Expected& e = kTargets[t];
        ASSERT_EQ(test::FilesIn(out_ / e.folder).size(), list_.size()) << e.folder;
        bool budgetBit = false;  // the main pictures must need a lower quality somewhere
        for (const std::string& source : list_) {
            // source refers into list_, so the pointer difference is its index, and outcomes
            // follow list order.
            const PictureOutcome& o = run.outcomes()[&source - &list_[0]];
            const std::string file = o.outputs[t].outputPath;
            EXPECT_EQ(fs::path(file).parent_path(), out_.path() / e.folder);
            vips::VImage written = vips::VImage::new_from_file(file.c_str());
            EXPECT_EQ(written.width(), e.width) << file;
            EXPECT_EQ(written.height(), e.height) << file;
            EXPECT_EQ(std::string(written.get_string("vips-loader")), e.loader) << file;
            if (e.maxKB == 0) continue;

            // Within the budget, and the next quality up would not be: find the
            // quality that gives these very bytes by encoding the run's canvas again.
            const std::string bytes = test::ReadText(file);
            EXPECT_LE(bytes.size(), std::size_t(e.maxKB) * 1024) << file;
            const vips::VImage canvas = Canvas(job, t, source);
            const std::string format = OutputJobs(job)[t].job.outputFormat;
            int quality = 90;
            auto encoded = [&](int q) {
                const auto b = EncodeToMemory(canvas, format, q);
                return std::string(b.value().begin(), b.value().end());
            };
            while (quality >= 10 && encoded(quality) != bytes) --quality;
            ASSERT_GE(quality, 10) << file << ": no quality gives the file's bytes";
            // When a lower quality was used, the next one up must be over the budget, so the run
            // took the highest quality that fits.
            if (quality < 90) EXPECT_GT(encoded(quality + 1).size(), std::size_t(e.maxKB) * 1024) << file;
            budgetBit = budgetBit || quality < 90;
        }
        // The main target must need a lower quality for at least one picture, or the budget search
        // would go untested.
        if (e.folder == "main") EXPECT_TRUE(budgetBit) << "no picture needed a lower quality";
    }
    // The banner is cut from the middle of the picture: the green band.
    const vips::VImage banner = vips::VImage::new_from_file(run.outcomes()[0].outputs[3].outputPath.c_str());
    // The blur averages out the noise; (475, 60) is the centre of the 950 x 120 banner, where
    // green must beat red and blue by more than 60.
    const test::Rgb mid = test::PixelAt(banner.gaussblur(4), 475, 60);
    EXPECT_GT(mid[1], mid[0] + 60);
    EXPECT_GT(mid[1], mid[2] + 60);
}

TEST_F(TargetRunTest, AnUnreachableBudgetFailsOnlyItsTargetNamingTargetBudgetAndSmallestSize) {
    JobSettings job = ShopJob();
    // An 800 x 800 photo cannot be encoded in 1024 bytes, so the main target fails while the
    // others go on.
    job.targets[0].keys.emplace_back("maxKB", "1");  // an 800 x 800 photo never fits in 1 KB
    MakeFolders(job);
    // list_[2] is square.jpg, run alone.
    BatchRun run(job, {list_[2]}, 1);
    run.Run();
    const PictureOutcome& o = run.outcomes()[0];
    ASSERT_EQ(o.errorLines.size(), 1u);
    const std::string& line = o.errorLines[0];
    // rfind at position 0 checks the line begins with the picture's path, the target folder in
    // brackets and the save error naming the 1KB limit.
    EXPECT_EQ(line.rfind(list_[2] + " [main]在保存时发生错误:文件大小超过上限1KB,最小只能压缩到", 0), 0u) << line;
    EXPECT_TRUE(test::FilesIn(out_ / "main").empty());
    // The other three targets are still saved, giving 3 files in all.
    for (std::size_t t : {1u, 2u, 3u}) EXPECT_TRUE(o.outputs[t].saved) << t;
    EXPECT_FALSE(o.outputs[0].saved);
    EXPECT_EQ(run.SavedFiles(), 3);
}

TEST_F(TargetRunTest, ATargetWhoseCanvasCannotBeMadeFailsAloneAndTheOthersStillShareOneDecode) {
    JobSettings job = ShopJob();
    // A width of 0 leaves the list target without a canvas.
    job.targets[1].keys.emplace_back("width", "0");  // no canvas for the list picture
    const std::uint64_t decodedBefore = PicturesDecoded();
    MakeFolders(job);
    BatchRun run(job, {list_[0]}, 1);
    run.Run();
    // One decode even with a failing target, so the failure does not make the others decode again.
    EXPECT_EQ(PicturesDecoded() - decodedBefore, 1u);
    const PictureOutcome& o = run.outcomes()[0];
    ASSERT_EQ(o.errorLines.size(), 1u);
    EXPECT_EQ(o.errorLines[0].rfind(list_[0] + " [list]在缩放图片时发生错误", 0), 0u) << o.errorLines[0];
    for (std::size_t t : {0u, 2u, 3u}) EXPECT_TRUE(o.outputs[t].saved) << t;
}

TEST_F(TargetRunTest, EachTargetKeepsItsOwnFrameFromPictureToPicture) {
    // Opaque frames of one colour each; the worker keeps the last one decoded.
    const std::string red = src_ / "red.png", blue = src_ / "blue.png";
    // bandjoin_const adds an alpha band of 255, so the frame is fully opaque.
    test::Solid(100, 100, test::kRed).bandjoin_const({255}).pngsave(red.c_str());
    test::Solid(100, 100, test::kBlue).bandjoin_const({255}).pngsave(blue.c_str());
    JobSettings job = ShopJob();
    job.targets = {{"red", {{"width", "100"}, {"height", "100"}, {"borderFile", red}}},
                   {"blue", {{"width", "100"}, {"height", "100"}, {"borderFile", blue}}},
                   {"none", {{"width", "100"}, {"height", "100"}}}};
    MakeFolders(job);
    BatchRun run(job, list_, 1);
    run.Run();
    ASSERT_TRUE(run.ErrorLines().empty()) << run.ErrorLines()[0];
    for (const PictureOutcome& o : run.outcomes()) {
        EXPECT_TRUE(test::RegionIs(vips::VImage::new_from_file(o.outputs[0].outputPath.c_str()), 10, 10, 80, 80, test::kRed, 12));
        EXPECT_TRUE(test::RegionIs(vips::VImage::new_from_file(o.outputs[1].outputPath.c_str()), 10, 10, 80, 80, test::kBlue, 12));
        // The target without a frame must not show the blue frame kept for the target before it.
        EXPECT_FALSE(test::RegionIs(vips::VImage::new_from_file(o.outputs[2].outputPath.c_str()), 10, 10, 80, 80, test::kBlue, 12));
    }
}

// With two digits and the prefix p, numbers start at 00 and follow the list's order in every
// target's folder.
TEST_F(TargetRunTest, RenamingNumbersFollowListOrderInEveryTarget) {
    JobSettings job = ShopJob();
    job.rename = true;
    job.digits = 2;
    job.renamePrefix = "p";
    MakeFolders(job);
    BatchRun run(job, list_, 2);
    run.Run();
    // Each target's extension comes from its format: JPG for main, WEBP for thumb.
    EXPECT_EQ(test::FilesIn(out_ / "main"), (std::vector<std::string>{"p00.JPG", "p01.JPG", "p02.JPG", "p03.JPG"}));
    EXPECT_EQ(test::FilesIn(out_ / "thumb"),
              (std::vector<std::string>{"p00.WEBP", "p01.WEBP", "p02.WEBP", "p03.WEBP"}));
}

// A target with no keys inherits every job key, so its files must equal those of the job run
// without targets, name for name and byte for byte.
TEST_F(TargetRunTest, AJobWithOneTargetOfNoKeysMakesTheSameBytesAsTheJobAlone) {
    JobSettings alone = ShopJob();
    // Clearing the targets makes a plain job writing 500 x 500 pictures into its own folder.
    alone.targets.clear();
    alone.width = alone.height = 500;
    alone.outputFolder = out_ / "alone";
    fs::create_directory(alone.outputFolder);
    JobSettings targeted = alone;
    targeted.outputFolder = out_.path().string();
    // The second target, saving PNG, makes the job one with several targets while the first keeps
    // every job key.
    targeted.targets = {{"one", {}}, {"two", {{"outputFormat", "PNG"}}}};
    BatchRun(alone, list_, 2).Run();
    MakeFolders(targeted);
    BatchRun(targeted, list_, 2).Run();
    ASSERT_EQ(test::FilesIn(out_ / "alone").size(), list_.size());
    EXPECT_EQ(test::FilesIn(out_ / "one"), test::FilesIn(out_ / "alone"));
    for (const std::string& name : test::FilesIn(out_ / "alone"))
        EXPECT_EQ(test::ReadText(out_ / ("one/" + name)), test::ReadText(out_ / ("alone/" + name))) << name;
}

// EncodeRendered searches for the highest quality within maxKB; the budget is set to half of what
// quality 95 gives, so the search must go down.
TEST(OutputFormats, EachFormatWithAQualityFindsTheHighestThatFitsTheBudget) {
    const vips::VImage canvas = Photo(300, 300);
    for (const char* format : {"JPG", "WEBP", "AVIF"}) {
        JobSettings job;
        job.outputFormat = format;
        job.jpegQuality = 95;
        const std::size_t full = EncodeToMemory(canvas, format, 95).value().size();
        // Integer division rounds down: a full size of 60000 bytes gives 60000 / 2 / 1024 = 29 KB.
        job.maxKB = int(full / 2 / 1024);  // half the size the job's quality gives
        const Result<BudgetedEncoding> found = EncodeRendered(job, canvas);
        ASSERT_TRUE(found.ok()) << format;
        const BudgetedEncoding& e = found.value();
        ASSERT_TRUE(e.fits()) << format;
        // At most 8 encodes per search, far fewer than trying every quality one by one.
        EXPECT_LE(e.encodes, 8) << format;
        EXPECT_LT(e.quality, 95) << format;
        EXPECT_LE(e.bytes.size(), std::size_t(job.maxKB) * 1024) << format;
        EXPECT_EQ(e.bytes, EncodeToMemory(canvas, format, e.quality).value()) << format;
        // One quality up must be over the budget, so the quality found is the highest that fits.
        EXPECT_GT(EncodeToMemory(canvas, format, e.quality + 1).value().size(), std::size_t(job.maxKB) * 1024)
            << format << " at quality " << e.quality + 1;
    }
}

TEST(OutputFormats, EveryFormatIsWrittenAndReadBackAtItsSize) {
    test::ScratchDir dir;
    const vips::VImage canvas = Photo(120, 90);
    std::map<std::string, std::string> loaders = {{"JPG", "jpegload"}, {"PNG", "pngload"}, {"GIF", "gifload"},
                                                  {"TIFF", "tiffload"}, {"BMP", "bmp"},  {"WEBP", "webpload"},
                                                  {"AVIF", "heifload"}};
    // Each format in kOutputFormats is saved to a file and also encoded in memory at the job's
    // default quality.
    for (const char* format : kOutputFormats) {
        JobSettings job;
        job.outputFormat = format;
        const std::string path = dir / (std::string("out.") + format);
        ASSERT_FALSE(SaveRendered(job, canvas, path)) << format;
        const Result<std::vector<std::uint8_t>> memory = EncodeToMemory(canvas, format, job.jpegQuality);
        ASSERT_TRUE(memory.ok()) << format;
        EXPECT_EQ(test::ReadText(path), std::string(memory.value().begin(), memory.value().end()))
            << format << ": the file and the encoding in memory are the same bytes";
        // BMP is skipped here because it is read with the program's own codec rather than through
        // libvips.
        if (loaders[format] == "bmp") continue;  // our own reader, tested with the bitmap codec
        // The file is opened again to check that libvips reads it with the expected loader at 120
        // x 90.
        const vips::VImage back = test::OpenWritten(path);
        EXPECT_EQ(std::string(back.get_string("vips-loader")), loaders[format]) << format;
        EXPECT_EQ(back.width(), 120) << format;
        EXPECT_EQ(back.height(), 90) << format;
    }
}

}  // namespace
}  // namespace zamo
