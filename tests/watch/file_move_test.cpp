// Moving originals out of the watched folder: free names, across file
// systems, and never losing the file.

#include <fcntl.h>
#include <sys/stat.h>

#include <filesystem>

#include <gtest/gtest.h>

#include "other_file_system.h"
#include "test_pictures.h"
#include "watch/file_move.h"

namespace zamo {
namespace {
namespace fs = std::filesystem;

struct timespec ModifiedOf(const std::string& path) {
    struct stat st {};
    stat(path.c_str(), &st);
    return st.st_mtim;
}

TEST(FileMove, TakenNamesGetTheNextFreeNumber) {
    test::ScratchDir dir;
    fs::create_directories(dir.path() / "in");
    fs::create_directories(dir.path() / "done");
    test::WriteText(dir / "done/a.jpg", "earlier");
    test::WriteText(dir / "done/a_1.jpg", "earlier 1");
    test::WriteText(dir / "in/a.jpg", "new");
    const MovedFile moved = MoveIntoFolder(dir / "in/a.jpg", dir / "done");
    ASSERT_EQ(moved.error, "");
    EXPECT_EQ(moved.path, dir / "done/a_2.jpg");
    EXPECT_EQ(test::ReadText(dir / "done/a_2.jpg"), "new");
    EXPECT_EQ(test::ReadText(dir / "done/a.jpg"), "earlier");
    EXPECT_EQ(test::ReadText(dir / "done/a_1.jpg"), "earlier 1");
    EXPECT_FALSE(fs::exists(dir / "in/a.jpg"));
}

TEST(FileMove, AcrossFileSystemsTheCopyKeepsBytesTimeAndModeAndTheOriginalGoes) {
    test::OtherFileSystemDir in;
    test::ScratchDir done;
    // The test stops unless the helper's Unusable check reports nothing for done's path, so the
    // move below has to cross file systems instead of renaming in place.
    ASSERT_EQ(in.Unusable(done.path().string()), "");
    std::string bytes(3 << 20, '\0');  // more than one copy buffer
    // The byte depends on both the position and the 4096-byte block index, so a block that is
    // dropped, repeated or misplaced makes the comparison fail.
    for (std::size_t i = 0; i < bytes.size(); ++i) bytes[i] = char(i * 7 + i / 4096);
    const std::string source = in.path() + "/b.png";
    test::WriteText(source, bytes);
    chmod(source.c_str(), 0640);
    // utimensat takes access time first and modification time second. Only the second is checked,
    // down to its 456'000'000 nanoseconds, which ModifiedOf reads from st_mtim.
    const struct timespec times[2] = {{1'600'000'000, 0}, {1'600'000'123, 456'000'000}};
    utimensat(AT_FDCWD, source.c_str(), times, 0);
    // done already holds b.png, so the copy must land at b_1.png and leave the earlier file as it
    // was.
    test::WriteText(done / "b.png", "earlier");

    const MovedFile moved = MoveIntoFolder(source, done.path().string());
    ASSERT_EQ(moved.error, "");
    EXPECT_EQ(moved.path, done / "b_1.png");
    EXPECT_EQ(test::ReadText(moved.path), bytes);
    EXPECT_EQ(test::ReadText(done / "b.png"), "earlier");
    EXPECT_EQ(ModifiedOf(moved.path).tv_sec, 1'600'000'123);
    EXPECT_EQ(ModifiedOf(moved.path).tv_nsec, 456'000'000);
    EXPECT_EQ(fs::status(moved.path).permissions(), fs::perms(0640));
    EXPECT_FALSE(fs::exists(source));
    // Exactly these two names may remain. Any temporary or partial copy left in done would show up
    // as a third entry.
    EXPECT_EQ(test::FilesIn(done.path().string()), (std::vector<std::string>{"b.png", "b_1.png"}))
        << "a temporary copy was left behind";
}

// Each target fails differently: one is a regular file on the same file system, the other a
// missing folder on another one. In both cases the result carries an error, reports the original
// path, and the original keeps its content.
TEST(FileMove, AFolderThatTakesNothingLeavesTheOriginalWhereItWas) {
    test::OtherFileSystemDir shm;
    test::ScratchDir dir;
    ASSERT_EQ(shm.Unusable(dir.path().string()), "");
    fs::create_directories(dir.path() / "in");
    test::WriteText(dir / "in/c.jpg", "keep me");
    test::WriteText(dir / "file", "a file, not a folder");
    // On the same file system, and on another one.
    for (const std::string& folder : {dir / "file", shm.path() + "/missing"}) {
        const MovedFile moved = MoveIntoFolder(dir / "in/c.jpg", folder);
        EXPECT_NE(moved.error, "") << folder;
        EXPECT_EQ(moved.path, dir / "in/c.jpg") << folder;
        EXPECT_EQ(test::ReadText(dir / "in/c.jpg"), "keep me") << folder;
    }
}

}  // namespace
}  // namespace zamo
