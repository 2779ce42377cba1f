// The hot folder's rules without a folder: which names count, the numbered
// free names, and when a file has settled.

#include <gtest/gtest.h>

#include "watch/arrival_name.h"
#include "watch/file_move.h"
#include "watch/settle_tracker.h"

namespace zamo {
namespace {
using namespace std::chrono_literals;
using Clock = SettleTracker::Clock;

TEST(ArrivalName, PicturesCountPartialAndHiddenNamesDoNot) {
    const std::pair<const char*, bool> cases[] = {
        {"a.jpg", true},
        {"B.PNG", true},
        {"c.tiff", true},
        {"d.gif", true},
        {"a.jpg.part", false},
        {"a.jpg.tmp", false},
        {"a.jpg.crdownload", false},
        {"a.jpg~", false},
        {".a.jpg", false},
        {".a.jpg.Xy12Zq", false},
        {"notes.txt", false},
        {"", false},
    };
    for (const auto& [name, counts] : cases) EXPECT_EQ(IsArrivalName(name), counts) << name;
}

TEST(NumberedName, RepeatsNumberBeforeTheExtension) {
    const std::tuple<const char*, int, const char*> cases[] = {
        {"a.jpg", 0, "a.jpg"},   {"a.jpg", 1, "a_1.jpg"},     {"a.b.png", 12, "a.b_12.png"},
        {"noext", 2, "noext_2"}, {".hidden", 3, ".hidden_3"},
    };
    for (const auto& [name, n, expected] : cases) EXPECT_EQ(NumberedName(name, n), expected) << name << " " << n;
}

class SettleTrackerTest : public ::testing::Test {
protected:
    // The files' states as the folder would give them now.
    std::vector<std::string> Settled(Clock::duration at) {
        return tracker_.Settled(t0_ + at, [&](const std::string& name) -> std::optional<FileState> {
            const auto it = files_.find(name);
            if (it == files_.end()) return std::nullopt;
            return it->second;
        });
    }
    SettleTracker tracker_{300ms};
    Clock::time_point t0_ = Clock::now();
    std::map<std::string, FileState> files_ = {{"a.jpg", {10, 1}}, {"b.jpg", {20, 2}}};
    using Names = std::vector<std::string>;
};

TEST_F(SettleTrackerTest, ArrivedFileSettlesAfterTheWindowOnce) {
    tracker_.Arrived("a.jpg", files_["a.jpg"], t0_);
    EXPECT_EQ(tracker_.NextDue(), t0_ + 300ms);
    EXPECT_EQ(Settled(299ms), Names{});
    EXPECT_EQ(Settled(300ms), Names{"a.jpg"});
    EXPECT_EQ(Settled(900ms), Names{}) << "offered twice";
    EXPECT_FALSE(tracker_.NextDue());
}

TEST_F(SettleTrackerTest, ChangeWithinTheWindowStartsItAgain) {
    tracker_.Arrived("a.jpg", files_["a.jpg"], t0_);
    files_["a.jpg"] = {11, 1};  // grew, same time stamp
    EXPECT_EQ(Settled(300ms), Names{});
    EXPECT_EQ(tracker_.NextDue(), t0_ + 600ms);
    files_["a.jpg"] = {11, 5};  // same size, touched
    EXPECT_EQ(Settled(600ms), Names{});
    EXPECT_EQ(Settled(899ms), Names{});
    EXPECT_EQ(Settled(900ms), Names{"a.jpg"});
}

TEST_F(SettleTrackerTest, WrittenFileWaitsForItsCloseHoweverLong) {
    tracker_.Writing("a.jpg");  // opened and written, not closed yet
    EXPECT_FALSE(tracker_.NextDue());
    EXPECT_EQ(Settled(10s), Names{});
    tracker_.Arrived("a.jpg", files_["a.jpg"], t0_ + 10s);
    tracker_.Writing("a.jpg");  // written again after its close
    EXPECT_EQ(Settled(20s), Names{});
    tracker_.Arrived("a.jpg", files_["a.jpg"], t0_ + 20s);
    EXPECT_EQ(Settled(20s + 300ms), Names{"a.jpg"});
}

TEST_F(SettleTrackerTest, ScansKeepTheWindowAndEventsRestartIt) {
    tracker_.Seen("a.jpg", files_["a.jpg"], t0_);
    tracker_.Seen("a.jpg", files_["a.jpg"], t0_ + 200ms);  // a later scan keeps the start
    tracker_.Seen("b.jpg", files_["b.jpg"], t0_ + 200ms);
    tracker_.Arrived("b.jpg", files_["b.jpg"], t0_ + 250ms);  // closed again: starts again
    EXPECT_EQ(Settled(300ms), Names{"a.jpg"});
    EXPECT_EQ(Settled(549ms), Names{});
    EXPECT_EQ(Settled(550ms), Names{"b.jpg"});
}

TEST_F(SettleTrackerTest, GoneFilesAreDroppedAndHandledOnesNotOfferedUnchanged) {
    tracker_.Arrived("a.jpg", files_["a.jpg"], t0_);
    tracker_.Arrived("gone.jpg", {1, 1}, t0_);  // removed before it settled
    EXPECT_EQ(Settled(300ms), Names{"a.jpg"});
    // a.jpg could not be moved away: a scan finding it unchanged leaves it.
    tracker_.Handled("a.jpg", files_["a.jpg"]);
    tracker_.Seen("a.jpg", files_["a.jpg"], t0_ + 1s);
    EXPECT_EQ(Settled(2s), Names{});
    // Replaced by another picture of the same name: offered again.
    files_["a.jpg"] = {99, 9};
    tracker_.Arrived("a.jpg", files_["a.jpg"], t0_ + 3s);
    EXPECT_EQ(Settled(4s), Names{"a.jpg"});
    tracker_.Arrived("b.jpg", files_["b.jpg"], t0_ + 5s);
    tracker_.Gone("b.jpg");
    EXPECT_EQ(Settled(6s), Names{});
}

}  // namespace
}  // namespace zamo
