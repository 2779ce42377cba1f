/*
 * Tests splitting a picture list into shares: ParseShard reads "index/count" text, ShardPositions
 * picks the list positions one share handles, and ShardReportName puts the share into report file
 * names.
 */
#include "batch/shard.h"

#include <gtest/gtest.h>

namespace zamo {
namespace {

TEST(Shard, TextIsIndexSlashCountWithIndexBelowCount) {
    struct Case {
        const char* text;
        int index, count;  // count 0: refused
    };
    // Only digits, one slash and 0 <= index < count are accepted: "3/3" is refused because the
    // index must stay below the count, and spaces, extra parts or a count too large for an int are
    // refused too.
    const Case cases[] = {
        {"0/1", 0, 1}, {"2/3", 2, 3}, {"0/1000", 0, 1000},
        {"3/3", 0, 0}, {"0/0", 0, 0}, {"-1/2", 0, 0}, {"1/-2", 0, 0}, {"1", 0, 0}, {"1/", 0, 0},
        {"/2", 0, 0}, {"a/b", 0, 0}, {"1/2x", 0, 0}, {" 1/2", 0, 0}, {"1/2/3", 0, 0}, {"", 0, 0},
        {"1/99999999999", 0, 0},
    };
    for (const Case& c : cases) {
        const std::optional<Shard> shard = ParseShard(c.text);
        // A count of 0 marks the text as one that must be refused.
        if (c.count == 0) {
            EXPECT_FALSE(shard) << c.text;
            continue;
        }
        ASSERT_TRUE(shard) << c.text;
        EXPECT_EQ(shard->index, c.index) << c.text;
        EXPECT_EQ(shard->count, c.count) << c.text;
    }
}

TEST(Shard, SharesCoverTheListOnceByPositionModuloCount) {
    const std::vector<std::string> unique = {"a", "b", "c", "d", "e", "f", "g"};
    EXPECT_EQ(ShardPositions(unique, {0, 3}), (std::vector<int>{0, 3, 6}));
    EXPECT_EQ(ShardPositions(unique, {1, 3}), (std::vector<int>{1, 4}));
    EXPECT_EQ(ShardPositions(unique, {2, 3}), (std::vector<int>{2, 5}));
    // A share index past the list's length gets no positions.
    EXPECT_EQ(ShardPositions({"a", "b"}, {2, 3}), std::vector<int>{});
    EXPECT_EQ(ShardPositions({"a", "b", "c"}, {0, 1}), (std::vector<int>{0, 1, 2}));
}

TEST(Shard, PicturesSharingAnOutputGoWithTheFirstOfThem) {
    const std::vector<std::string> outputs = {"a", "b", "c", "a", "d", "b", "e"};
    // Position 5 names output "b", first met at position 1, so it goes to share 1 and not to share
    // 5 mod 3 = 2; position 3 repeats "a" from position 0 and stays in share 0.
    EXPECT_EQ(ShardPositions(outputs, {0, 3}), (std::vector<int>{0, 3, 6}));
    EXPECT_EQ(ShardPositions(outputs, {1, 3}), (std::vector<int>{1, 4, 5}));
    EXPECT_EQ(ShardPositions(outputs, {2, 3}), (std::vector<int>{2}));
}

TEST(Shard, ReportFilesOfASharedRunNameTheirShare) {
    // The share goes before the last extension, after the whole name when there is none, and no
    // share leaves the name as it is.
    EXPECT_EQ(ShardReportName("ErrorLog.txt", Shard{1, 3}), "ErrorLog.shard-1-of-3.txt");
    EXPECT_EQ(ShardReportName("PicURL.htm", Shard{0, 2}), "PicURL.shard-0-of-2.htm");
    EXPECT_EQ(ShardReportName("log", Shard{0, 2}), "log.shard-0-of-2");
    EXPECT_EQ(ShardReportName("ErrorLog.txt", std::nullopt), "ErrorLog.txt");
}

}  // namespace
}  // namespace zamo
