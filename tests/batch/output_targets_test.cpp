/*
 * Tests OutputJobs, which turns a job with [Target.N] sections into one OutputJob per target. Each
 * output is a copy of the job with the target's keys replacing the job's, and its folder placed
 * under the job's output folder. A job without targets yields itself as its single output. A bad
 * target section makes ParseJobFile refuse the whole text, and TargetUploadName prefixes an upload
 * name with its target folder.
 */
#include "batch/output_targets.h"

#include <gtest/gtest.h>

#include "batch/job_file.h"
#include "test_pictures.h"

namespace zamo {
namespace {

// The base job whose keys each target inherits unless it names them.
const std::string kJob = "[Job]\nsizeMode=7\nwidth=500\nheight=500\njpegQuality=85\noutputFolder=/out\n";

TEST(OutputTargets, SectionsAreReadInTheOrderOfTheirNumberAndReplaceTheJobsKeys) {
    JobSettings job;
    ASSERT_FALSE(ParseJobFile(kJob +
                                  "[Target.2]\nfolder=list\nWIDTH=310\nheight=310\noutputFormat=png\n"
                                  "[Target.1]\nfolder=main\nwidth=800\nheight=800\nmaxKB=120\nsharpen=1\n",
                              job));
    // Target.2 is written first, but outputs follow the section numbers, so main comes first.
    const std::vector<OutputJob> outputs = OutputJobs(job);
    ASSERT_EQ(outputs.size(), 2u);
    EXPECT_EQ(outputs[0].label, "main");
    EXPECT_EQ(outputs[0].job.outputFolder, "/out/main");
    EXPECT_EQ(outputs[0].job.width, 800.0f);
    EXPECT_EQ(outputs[0].job.maxKB, 120);
    EXPECT_EQ(outputs[0].job.sharpen, 1);
    EXPECT_EQ(outputs[0].job.jpegQuality, 85) << "keys a target does not name are the job's";
    EXPECT_EQ(outputs[1].label, "list");
    EXPECT_EQ(outputs[1].job.outputFolder, "/out/list");
    EXPECT_EQ(outputs[1].job.width, 310.0f);
    // Target values go through the same reading as job keys, so png is upper-cased and WIDTH
    // matches width.
    EXPECT_EQ(outputs[1].job.outputFormat, "PNG");
    EXPECT_EQ(outputs[1].job.maxKB, 0);
    // Outputs carry no targets of their own.
    for (const OutputJob& output : outputs) EXPECT_TRUE(output.job.targets.empty());

    JobSettings back;
    ASSERT_FALSE(ParseJobFile(JobFileText(job), back)) << JobFileText(job);
    EXPECT_EQ(back, job) << JobFileText(job);
}

TEST(OutputTargets, AJobWithoutTargetsIsItsOwnOnlyOutput) {
    JobSettings job;
    job.outputFolder = "/out";
    const std::vector<OutputJob> outputs = OutputJobs(job);
    ASSERT_EQ(outputs.size(), 1u);
    EXPECT_EQ(outputs[0].label, "");
    // With no targets, the single output equals the job unchanged, folder included.
    EXPECT_EQ(outputs[0].job, job);
    EXPECT_EQ(JobFileText(job).find("[Target"), std::string::npos);
}

TEST(OutputTargets, BadTargetsAreRefusedAndNothingIsApplied) {
    struct Case {
        std::string sections;
        std::string named;  // a part of the message
    } cases[] = {
        {"[Target.1]\nwidth=800\n", "folder"},
        {"[Target.1]\nfolder=\n", "folder"},
        {"[Target.1]\nfolder=.\n", "folder"},
        {"[Target.1]\nfolder=main\n[Target.2]\nfolder=./main/\n", "main"},
        {"[Target.1]\nfolder=../up\n", ".."},
        {"[Target.1]\nfolder=a/../../up\n", ".."},
        {"[Target.1]\nfolder=/tmp/abs\n", "/tmp/abs"},
        {"[Target.1]\nfolder=main\nwidth=abc\n", "width"},
        {"[Target.1]\nfolder=main\nmaxKB=-1\n", "maxKB"},
        {"[Target.1]\nfolder=main\nsharpen=3\n", "sharpen"},
        {"[Target.1]\nfolder=main\nnoSuchKey=1\n", "noSuchKey"},
        {"[Target.1]\nfolder=main\noutputFolder=/elsewhere\n", "outputFolder"},
        {"[Target.one]\nfolder=main\n", "Target.one"},
        {"[Target.01]\nfolder=main\n", "Target.01"},
    };
    // The folder must be given, non-empty, not '.', unique after normalizing (./main/ clashes with
    // main), relative and free of '..'. Target keys are checked like job keys, outputFolder cannot
    // be set per target, and sections numbered "one" or "01" are refused.
    for (const Case& c : cases) {
        JobSettings job;
        const auto error = ParseJobFile(kJob + c.sections, job);
        ASSERT_TRUE(error) << c.sections;
        EXPECT_NE(error->find(c.named), std::string::npos) << *error;
        EXPECT_EQ(job, JobSettings{}) << c.sections;
    }
}

TEST(OutputTargets, RelativeFramesOfATargetAreTakenFromTheJobFilesFolder) {
    test::ScratchDir dir;
    test::WriteText(dir / "job.ini", kJob + "[Target.1]\nfolder=main\nborderFile=bk/gold.png\nwatermarkImage=/abs/a.png\n");
    JobSettings job;
    ASSERT_FALSE(LoadJobFile(dir / "job.ini", job));
    const JobSettings target = OutputJobs(job).at(0).job;
    // A target's frame and watermark paths resolve against the job file's folder, like the job's
    // own.
    EXPECT_EQ(target.borderFile, dir / "bk/gold.png");
    EXPECT_EQ(target.watermarkImage, "/abs/a.png");
    EXPECT_EQ(target.outputFolder, "/out/main") << "the folder stays under the output folder";
}

TEST(OutputTargets, UploadNamesKeepTargetsApart) {
    EXPECT_EQ(TargetUploadName("main", "a.JPG"), "main_a.JPG");
    // Slashes become underscores and a trailing one is dropped before the file name is joined with
    // an underscore.
    EXPECT_EQ(TargetUploadName("shop/list/", "a.JPG"), "shop_list_a.JPG");
}

}  // namespace
}  // namespace zamo
