/*
 * Checks ParseBatchCommandLine, which fills a BatchOptions from an argument list. It returns false
 * when the line is accepted and true when it is refused, as the ASSERT_FALSE and EXPECT_TRUE calls
 * show. The cases cover plain options and paths, options for splitting work across machines,
 * product table options, folder watching, and lines that must be refused.
 */
#include "cli/batch_options.h"

#include <gtest/gtest.h>

namespace zamo {
namespace {

TEST(BatchCommandLine, OptionsAndPaths) {
    BatchOptions o;
    // After "--" every argument is a path, so "--b.png" is kept as a file name rather than read as
    // an option; a path given before the options is collected as well.
    ASSERT_FALSE(ParseBatchCommandLine(
        {"--job", "j.ini", "a.jpg", "--out", "o", "--jobs", "3", "--quiet", "--upload", "--", "--b.png"}, o));
    EXPECT_EQ(o.jobFile, "j.ini");
    EXPECT_EQ(o.outDir, "o");
    EXPECT_EQ(o.jobs, 3);
    EXPECT_TRUE(o.quiet);
    EXPECT_TRUE(o.upload);
    EXPECT_EQ(o.paths, (std::vector<std::string>{"a.jpg", "--b.png"}));
    BatchOptions plain;
    ASSERT_FALSE(ParseBatchCommandLine({"a.jpg"}, plain));
    // --upload is off unless it is given.
    EXPECT_FALSE(plain.upload);
}

TEST(BatchCommandLine, ManyMachineOptions) {
    BatchOptions o;
    // "--shard 2/5" is split into index 2 and count 5, and the "-" after --files-from is stored as
    // given.
    ASSERT_FALSE(ParseBatchCommandLine({"--files-from", "-", "--shard", "2/5", "--skip-existing", "--json"}, o));
    EXPECT_EQ(o.filesFrom, "-");
    ASSERT_TRUE(o.shard);
    EXPECT_EQ(o.shard->index, 2);
    EXPECT_EQ(o.shard->count, 5);
    EXPECT_TRUE(o.skipExisting);
    EXPECT_TRUE(o.json);
    EXPECT_TRUE(o.paths.empty()) << "the list file alone names the pictures";
    BatchOptions version;
    ASSERT_FALSE(ParseBatchCommandLine({"--version"}, version));
    EXPECT_TRUE(version.version);
}

TEST(BatchCommandLine, ProductTableOptions) {
    BatchOptions o;
    ASSERT_FALSE(ParseBatchCommandLine(
        {"--catalog", "t.csv", "--catalog-format", "Taobao", "--upload", "--catalog-out", "b.csv", "a.jpg"}, o));
    EXPECT_EQ(o.catalog, "t.csv");
    EXPECT_EQ(o.catalogFormat, CatalogFormat::Taobao);
    EXPECT_EQ(o.catalogOut, "b.csv");
}

TEST(BatchCommandLine, BadCommandLinesAreRefused) {
    // Refused lines: no arguments at all, a job count of 0 or not a number, an option missing its
    // value at the end, an unknown option, a shard index not below its count (3/3), a shard that
    // is not a fraction, --json with no pictures, an unknown catalog format, and --catalog-out
    // where the accepted product table line also had --upload.
    const std::vector<std::vector<std::string>> cases = {
        {},
        {"--jobs", "0", "a.jpg"},
        {"--jobs", "x", "a.jpg"},
        {"a.jpg", "--out"},
        {"--fast", "a.jpg"},
        {"--shard", "3/3", "a.jpg"},
        {"--shard", "one", "a.jpg"},
        {"a.jpg", "--shard"},
        {"a.jpg", "--files-from"},
        {"--json"},
        {"--catalog-format", "shopify", "a.jpg"},
        {"--catalog", "t.csv", "--catalog-format", "amazon", "a.jpg"},
        {"--catalog", "t.csv", "--catalog-out", "back.csv", "a.jpg"},
        {"a.jpg", "--catalog"},
    };
    for (const auto& args : cases) {
        BatchOptions o;
        EXPECT_TRUE(ParseBatchCommandLine(args, o)) << (args.empty() ? "(nothing)" : args[0]);
    }
}

TEST(BatchCommandLine, WatchOptions) {
    BatchOptions o;
    ASSERT_FALSE(ParseBatchCommandLine(
        {"--watch", "in", "--done", "d", "--failed", "f", "--settle", "0.3", "--poll", "5", "--json"}, o));
    EXPECT_EQ(o.watch.folder, "in");
    EXPECT_EQ(o.watch.done, "d");
    EXPECT_EQ(o.watch.failed, "f");
    // --settle is in seconds and may be fractional, so 0.3 becomes 300 ms, and --poll 5 becomes
    // 5000 ms.
    EXPECT_EQ(o.watch.settle, std::chrono::milliseconds(300));
    EXPECT_EQ(o.watch.poll, std::chrono::milliseconds(5000));
    EXPECT_TRUE(o.paths.empty()) << "the watched folder alone names the pictures";
    BatchOptions plain;
    ASSERT_FALSE(ParseBatchCommandLine({"--watch", "in", "--done", "d", "--failed", "f"}, plain));
    // Settle and poll stay empty when they are not given.
    EXPECT_FALSE(plain.watch.settle) << "the watch's own default applies";
    EXPECT_FALSE(plain.watch.poll);
}

TEST(BatchCommandLine, BadWatchCommandLinesAreRefused) {
    const std::vector<std::string> watch = {"--watch", "in", "--done", "d", "--failed", "f"};
    // A watch refuses explicit paths, a list file, shards and --skip-existing. It also refuses a
    // settle that is negative, not a number or too large (3601), and a poll of 0 or infinity.
    const std::vector<std::vector<std::string>> extras = {
        {"a.jpg"}, {"--files-from", "-"}, {"--shard", "0/2"}, {"--skip-existing"}, {"--settle", "-1"},
        {"--settle", "x"}, {"--settle", "3601"}, {"--poll", "0"}, {"--poll", "inf"},
    };
    for (const auto& extra : extras) {
        std::vector<std::string> args = watch;
        args.insert(args.end(), extra.begin(), extra.end());
        BatchOptions o;
        EXPECT_TRUE(ParseBatchCommandLine(args, o)) << extra[0] << " " << extra.back();
    }
    // A watch needs both --done and --failed, and --done or --settle without --watch are refused.
    const std::vector<std::vector<std::string>> incomplete = {
        {"--watch", "in", "--done", "d"}, {"--watch", "in", "--failed", "f"}, {"--done", "d", "a.jpg"},
        {"--settle", "2", "a.jpg"},
    };
    for (const auto& args : incomplete) {
        BatchOptions o;
        EXPECT_TRUE(ParseBatchCommandLine(args, o)) << args[0] << " " << args[1];
    }
}

}  // namespace
}  // namespace zamo
