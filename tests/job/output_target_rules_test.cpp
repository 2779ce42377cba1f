// The rules of the output-targets dialog and the preview's target strip,
// without a window.

#include "job/output_target_rules.h"

#include <gtest/gtest.h>

#include "batch/job_file.h"
#include "batch/output_targets.h"

namespace zamo {
namespace {

// Checks the rules behind the output-targets dialog and the preview's target strip as plain
// functions on JobSettings: row texts, single-key edits through SetTargetKey, size presets, adding
// and removing targets, which target the preview shows, the size figure and where the dialog
// opens. Job builds every fixture by parsing job-file text, a [Job] section followed by the given
// target sections, so fixtures pass through the same parser as real job files, and a parse error
// fails the test with its message. kShop supplies three targets that each override different job
// keys; tests that edit it work on fresh copies.
JobSettings Job(const std::string& sections) {
    JobSettings job;
    const auto error = ParseJobFile("[Job]\nsizeMode=7\nwidth=500\nheight=400\njpegQuality=85\n" + sections, job);
    EXPECT_FALSE(error) << *error;
    return job;
}

// Target 1 sets its own size, budget and sharpening but leaves format and quality to the job;
// target 2 takes a preset size mode with PNG and no crop; target 3 limits the width only, with
// WEBP and sharpen=2.
const std::string kShop =
    "[Target.1]\nfolder=main\nwidth=800\nheight=800\nmaxKB=120\nsharpen=1\n"
    "[Target.2]\nfolder=list\nsizeMode=1\noutputFormat=PNG\ncropToFit=0\n"
    "[Target.3]\nfolder=wide\nsizeMode=0\nwidth=950\noutputFormat=WEBP\nsharpen=2\n";

// Flattens a row into its seven cell texts in column order, so a whole row is compared in one
// expectation.
std::vector<std::string> Texts(const TargetRow& r) {
    return {r.size.toStdString(),   r.crop.toStdString(),    r.format.toStdString(), r.quality.toStdString(),
            r.budget.toStdString(), r.sharpen.toStdString(), r.folder.toStdString()};
}

TEST(OutputTargetRules, RowsShowEachTargetsOwnValuesOverTheJobs) {
    const JobSettings job = Job(kShop);
    EXPECT_EQ(TargetColumnTitles().size(), 7);
    // Target 1 sets no quality, so its row shows the job's 85; every value a target sets wins over
    // the job's.
    EXPECT_EQ(Texts(TargetRowFor(job, 0)),
              (std::vector<std::string>{"800×800", "裁剪", "JPG", "85", "120 KB", "轻度", "main"}));
    // PNG has no quality, shown as "-", and with no maxKB on the target or the job the budget
    // reads 不限.
    EXPECT_EQ(Texts(TargetRowFor(job, 1)),
              (std::vector<std::string>{"310×310", "拉伸", "PNG", "-", "不限", "不锐化", "list"}));
    // A width-only size mode has nothing to crop, so the crop cell is "-" as well.
    EXPECT_EQ(Texts(TargetRowFor(job, 2)),
              (std::vector<std::string>{"宽950", "-", "WEBP", "85", "不限", "强烈", "wide"}));
    // An index past the last target gives a row of seven empty texts instead of failing.
    EXPECT_EQ(Texts(TargetRowFor(job, 3)), std::vector<std::string>(7)) << "no such target";
    // Targets are numbered from 1 in the choice text, so index 1 reads "2.", followed by folder,
    // size and format.
    EXPECT_EQ(TargetChoiceText(job, 1), "2. list (310×310 PNG)");
}

TEST(OutputTargetRules, BoxesWriteKeysAsAJobFileWouldAndRefuseWhatItRefuses) {
    struct Case {
        const char* key;
        const char* text;
        const char* stored;   // the key's text afterwards; nullptr when refused
        const char* message;  // a part of the refusal
    } cases[] = {
        {"width", "1200", "1200", nullptr},
        {"width", " 640 ", "640", nullptr},
        {"width", "12.5", "12.5", nullptr},
        {"width", "abc", nullptr, "width"},
        {"width", "20000", nullptr, "16383"},
        {"jpegQuality", "101", nullptr, "jpegQuality"},
        {"jpegQuality", "60", "60", nullptr},
        {"maxKB", "-1", nullptr, "maxKB"},
        {"maxKB", "", nullptr, "maxKB"},
        {"maxKB", "50", "50", nullptr},
        {"sharpen", "3", nullptr, "sharpen"},
        {"outputFormat", "webp", "WEBP", nullptr},
        {"outputFormat", "HEIC", nullptr, "outputFormat"},
        {"cropToFit", "0", "0", nullptr},
        {"outputFolder", "/tmp", nullptr, "outputFolder"},
    };
    // Each case starts from a fresh copy of kShop and edits target index 0 only.
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.key) + "=" + c.text);
        JobSettings job = Job(kShop);
        // The copy proves that a refused value leaves the whole job untouched, targets and job
        // keys alike.
        const JobSettings before = job;
        // The cases show trimming (" 640 " stores 640), upper-casing (webp stores WEBP), and
        // refusal of outputFolder as a target key.
        const auto error = SetTargetKey(job, 0, c.key, QString::fromUtf8(c.text));
        if (!c.stored) {
            ASSERT_TRUE(error);
            EXPECT_TRUE(error->contains(QString::fromUtf8(c.message))) << error->toStdString();
            EXPECT_EQ(job, before);
            continue;
        }
        ASSERT_FALSE(error) << error->toStdString();
        // TargetValueText reads back the stored text, so 12.5 stays 12.5 rather than becoming a
        // whole number.
        EXPECT_EQ(TargetValueText(job, 0, c.key).toStdString(), c.stored);
        EXPECT_EQ(job.targets[1], before.targets[1]) << "only the chosen target changes";
        EXPECT_EQ(job.width, before.width) << "nor the job";
        // What the dialog holds, a job file keeps.
        JobSettings back;
        // Writing the job out and parsing it again must give an equal job, so anything the boxes
        // accept the job-file parser accepts too.
        ASSERT_FALSE(ParseJobFile(JobFileText(job), back)) << JobFileText(job);
        EXPECT_EQ(back, job);
    }
}

TEST(OutputTargetRules, AKeyIsWrittenOnceAndFoldersAreJudgedTogether) {
    JobSettings job = Job(kShop);
    // Keys match without regard to case: WIDTH and then width leave a single width entry holding
    // the later 700, which the preview job then uses.
    ASSERT_FALSE(SetTargetKey(job, 0, "WIDTH", "640"));
    ASSERT_FALSE(SetTargetKey(job, 0, "width", "700"));
    int widths = 0;
    for (const auto& [key, value] : job.targets[0].keys) widths += key == "width";
    EXPECT_EQ(widths, 1);
    EXPECT_EQ(PreviewJob(job, 0).width, 700.0f);

    // The folder is trimmed before it is stored, so " main " becomes main and clashes with target
    // 1's folder.
    ASSERT_FALSE(SetTargetKey(job, 1, "folder", " main "));
    EXPECT_EQ(job.targets[1].folder, "main");
    // SetTargetKey accepts the clash; only TargetsError, judging all folders together, reports it
    // and names the folder.
    ASSERT_TRUE(TargetsError(job.targets));
    EXPECT_NE(TargetsError(job.targets)->find("main"), std::string::npos);
}

TEST(OutputTargetRules, APresetWritesItsModeAndSize) {
    JobSettings job = Job(kShop);
    // A preset writes its size into the target's keys, so the width key reads 950 afterwards.
    SetTargetSizeMode(job, 0, kSignboard950x120);
    EXPECT_EQ(TargetRowFor(job, 0).size, "950×120");
    EXPECT_EQ(TargetValueText(job, 0, "width"), "950");
    // Switching to kLimitWidth replaces the 950 with a width of 500 and turns the crop cell to
    // "-".
    SetTargetSizeMode(job, 0, kLimitWidth);
    EXPECT_EQ(TargetRowFor(job, 0).size, "宽500");
    EXPECT_EQ(TargetRowFor(job, 0).crop, "-");
    // 99 is no preset, so the target keeps its limit-width size.
    SetTargetSizeMode(job, 0, 99);
    EXPECT_EQ(TargetRowFor(job, 0).size, "宽500") << "no such preset: nothing changes";
}

TEST(OutputTargetRules, NewTargetsCopyTheChosenOneUnderAFreeFolder) {
    JobSettings job = Job("[Target.1]\nfolder=target2\nwidth=800\n");
    // The new target goes right after the chosen one and copies its keys; target2 is already
    // taken, so its folder becomes target3.
    const int added = AddTarget(job, 0);
    ASSERT_EQ(added, 1);
    EXPECT_EQ(job.targets[1].keys, job.targets[0].keys);
    EXPECT_EQ(job.targets[1].folder, "target3");
    EXPECT_FALSE(TargetsError(job.targets));
    // An index of -1 adds a target with no keys; AddTarget returns the new index, which is used
    // directly to look it up.
    EXPECT_EQ(job.targets[AddTarget(job, -1)].keys.size(), 0u);
    // Removing index 0 moves target3 to the front; index 5 is out of range and removes nothing.
    RemoveTarget(job, 0);
    ASSERT_EQ(job.targets.size(), 2u);
    EXPECT_EQ(job.targets[0].folder, "target3");
    RemoveTarget(job, 5);
    EXPECT_EQ(job.targets.size(), 2u);

    // With no targets at all, the first one added lands at index 0 under target1.
    JobSettings none;
    EXPECT_EQ(AddTarget(none, 0), 0);
    EXPECT_EQ(none.targets[0].folder, "target1");
}

TEST(OutputTargetRules, ThePreviewShowsTheChosenTargetOrTheJob) {
    const JobSettings job = Job(kShop);
    struct Case {
        int chosen, shown;
        float width;
    } cases[] = {{0, 0, 800}, {1, 1, 310}, {2, 2, 950}, {3, 0, 800}, {-1, 0, 800}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.chosen);
        // Indexes past the end (3) or below zero (-1) fall back to target 0 for the preview.
        EXPECT_EQ(ShownTarget(job, c.chosen), c.shown);
        const JobSettings shown = PreviewJob(job, c.chosen);
        // Target 2's 310 comes from its kMain310 mode, so the mode stands for the size there; the
        // other targets are compared by width.
        EXPECT_EQ(shown.sizeMode == kMain310 ? 310.0f : shown.width, c.width);
        // The preview job is the merged settings of one target, so its own target list is cleared.
        EXPECT_TRUE(shown.targets.empty());
    }
    JobSettings plain;
    // A job without targets has nothing to choose: -1, and the preview job is the job itself.
    EXPECT_EQ(ShownTarget(plain, 2), -1);
    EXPECT_EQ(PreviewJob(plain, 2), plain);
}

TEST(OutputTargetRules, TheSizeFigureSaysWhatARunWouldWrite) {
    struct Case {
        EncodedSize size;
        const char* text;
    } cases[] = {
        {{true, 87347, 72, 87347, 120, "JPG", {}}, "输出大小: 85.3 KB / 上限 120 KB, 质量 72"},
        {{true, 2048, 80, 2048, 0, "WEBP", {}}, "输出大小: 2.0 KB, 质量 80"},
        {{true, 1536, 80, 1536, 0, "PNG", {}}, "输出大小: 1.5 KB"},
        {{false, 0, 0, 159744, 120, "JPG", {}}, "超过上限 120 KB: 最小 156.0 KB"},
        {{false, 0, 0, 0, 0, "JPG", std::string("写入文件失败")}, "输出大小: 无法生成 (写入文件失败)"},
    };
    // Sizes are in KB of 1024 bytes with one decimal: 87347 bytes read 85.3 KB and 159744 read
    // 156.0 KB. PNG shows no quality, a zero maxKB drops the limit, a failed fit quotes the fourth
    // field after 最小, and an error replaces the figure.
    for (const Case& c : cases) EXPECT_EQ(EncodedSizeText(c.size).toStdString(), c.text);
}

TEST(OutputTargetRules, TheDialogGoesBesideTheWindowWhereTheScreenHasRoom) {
    const QRect screen(0, 0, 1280, 900);
    struct Case {
        QRect window;
        QSize dialog;
        std::optional<QPoint> at;
    } cases[] = {
        {{0, 0, 725, 550}, {420, 480}, QPoint(725, 0)},        // right of it
        {{600, 100, 600, 500}, {420, 480}, QPoint(180, 100)},  // no room on the right: left of it
        {{0, 600, 725, 300}, {420, 480}, QPoint(725, 420)},    // kept on the screen
        {{0, 0, 1280, 900}, {420, 480}, std::nullopt},         // maximised: where it opens
        {{0, 0, 725, 550}, {420, 1000}, std::nullopt},         // taller than the screen
    };
    // With a 1280×900 screen and a 420×480 dialog: the first window ends at 725 and 725+420 fits,
    // so the dialog goes right of it; the second ends at 1200, leaving no room, so it goes to
    // 600-420=180; the third would reach 600+480=1080, so y is pulled up to 900-480=420. A
    // maximised window or a dialog taller than the screen gives no position.
    for (const Case& c : cases) EXPECT_EQ(BesideWindow(c.window, c.dialog, screen), c.at) << c.window.x();
}

}  // namespace
}  // namespace zamo
