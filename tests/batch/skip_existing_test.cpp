/*
 * Tests OutputIsCurrent, which decides whether an existing output can be skipped by comparing its
 * modification time with those of its source picture and, when a job file path is given, of the
 * job file.
 */
#include "batch/skip_existing.h"

#include <filesystem>

#include <gtest/gtest.h>

#include "test_pictures.h"

namespace zamo {
namespace {
namespace fs = std::filesystem;

TEST(SkipExisting, OutputMustBeNewerThanPictureAndJob) {
    test::ScratchDir dir;
    for (const char* name : {"src.png", "job.ini", "out.JPG"}) test::WriteText(dir / name, "x");
    // All times are set relative to one base ten hours back, so each case controls the order of
    // the three files exactly.
    const fs::file_time_type t0 = fs::file_time_type::clock::now() - std::chrono::hours(10);
    struct Case {
        int source, job, output;  // hours after t0; output -1: no output
        bool current;
    };
    // Only the first case is current: the output must be newer than both; {1,3,2} fails on the
    // newer job, and {2,1,2} shows an output of the same time as its picture is not current.
    const Case cases[] = {
        {1, 2, 3, true}, {3, 2, 1, false}, {1, 3, 2, false}, {2, 1, 2, false}, {1, 1, -1, false},
    };
    for (const Case& c : cases) {
        fs::last_write_time(dir / "src.png", t0 + std::chrono::hours(c.source));
        fs::last_write_time(dir / "job.ini", t0 + std::chrono::hours(c.job));
        // An output of -1 is deleted, so the missing-output case is checked in the same loop.
        if (c.output < 0)
            fs::remove(dir / "out.JPG");
        else
            fs::last_write_time(dir / "out.JPG", t0 + std::chrono::hours(c.output));
        EXPECT_EQ(OutputIsCurrent(dir / "out.JPG", dir / "src.png", dir / "job.ini"), c.current)
            << c.source << " " << c.job << " " << c.output;
    }
    // Without a job file only the picture counts; a missing picture never has a current output.
    test::WriteText(dir / "out.JPG", "x");
    fs::last_write_time(dir / "src.png", t0);
    // The job file is made newer than the output, so whether it is passed decides the result.
    fs::last_write_time(dir / "job.ini", fs::file_time_type::clock::now() + std::chrono::hours(1));
    EXPECT_TRUE(OutputIsCurrent(dir / "out.JPG", dir / "src.png", ""));
    EXPECT_FALSE(OutputIsCurrent(dir / "out.JPG", dir / "src.png", dir / "job.ini"));
    EXPECT_FALSE(OutputIsCurrent(dir / "out.JPG", dir / "gone.png", ""));
}

// A folder and an empty file take the output's name, each newer than the picture, and only the
// file with content counts as a current output.
TEST(SkipExisting, AFolderOrAnEmptyFileInTheOutputsPlaceIsNoOutput) {
    test::ScratchDir dir;
    test::WriteText(dir / "src.png", "x");
    const fs::file_time_type later = fs::file_time_type::clock::now() + std::chrono::hours(1);
    fs::last_write_time(dir / "src.png", fs::file_time_type::clock::now() - std::chrono::hours(1));
    fs::create_directory(dir / "folder.JPG");
    test::WriteText(dir / "empty.JPG", "");
    test::WriteText(dir / "made.JPG", "x");
    // All three get the same later time, so only their kind and size differ.
    for (const char* name : {"folder.JPG", "empty.JPG", "made.JPG"}) fs::last_write_time(dir / name, later);
    EXPECT_FALSE(OutputIsCurrent(dir / "folder.JPG", dir / "src.png", ""));
    EXPECT_FALSE(OutputIsCurrent(dir / "empty.JPG", dir / "src.png", ""));
    EXPECT_TRUE(OutputIsCurrent(dir / "made.JPG", dir / "src.png", ""));
}

}  // namespace
}  // namespace zamo
