/*
 * Tests MemoryBudget, which hands out Reservation objects against a fixed number of bytes and gets
 * the bytes back when they are released. It also tests its use by BatchRun to refuse a picture too
 * large for the budget. Reserve waits while a request does not fit yet, TryReserve answers at
 * once, and Withhold takes bytes out of what pictures may ask for. A waiting request keeps later,
 * smaller requests from passing it.
 */
#include "batch/memory_budget.h"

#include <atomic>
#include <filesystem>
#include <thread>

#include <gtest/gtest.h>

#include "batch/batch_run.h"
#include "engine/load_and_fit.h"
#include "test_pictures.h"

namespace zamo {
namespace {

TEST(MemoryBudget, APictureThatDoesNotFitWaitsAndOneLargerThanTheWholeIsRefused) {
    MemoryBudget budget(100);
    // A request above the whole budget returns no reservation instead of waiting.
    EXPECT_FALSE(budget.Reserve(101)) << "more than the whole budget never fits";
    std::optional<MemoryBudget::Reservation> first = budget.Reserve(60);
    ASSERT_TRUE(first);
    EXPECT_FALSE(budget.TryReserve(50)) << "60 + 50 is over 100";

    std::atomic<bool> reserved{false};
    std::thread waiter([&] {
        const auto second = budget.Reserve(50);
        // This blocks until the first 60 bytes are released, and then 50 fits.
        reserved = second.has_value();
    });
    // The waiter holds its place: a later, smaller request that would fit now
    // does not pass it.
    while (budget.TryReserve(30)) std::this_thread::yield();
    EXPECT_FALSE(reserved);
    first.reset();
    // second is released when the thread's lambda returns, so all 100 bytes are free again.
    waiter.join();
    EXPECT_TRUE(reserved);
    EXPECT_TRUE(budget.TryReserve(100)) << "everything was given back";
}

// What all pictures share is held apart: a picture may ask for the rest only,
// and one asking for more is refused at once instead of waiting for ever.
TEST(MemoryBudget, WithheldBytesLeaveTheRestToPictures) {
    MemoryBudget budget(100);
    EXPECT_FALSE(budget.Withhold(101));
    std::optional<MemoryBudget::Reservation> layers = budget.Withhold(70);
    ASSERT_TRUE(layers);
    // 100 − 70 withheld leaves 30 for pictures.
    EXPECT_EQ(budget.available(), 30u);
    EXPECT_FALSE(budget.Reserve(31)) << "more than is left beside the withheld bytes";
    EXPECT_TRUE(budget.Reserve(30));
    layers.reset();
    // Releasing the withheld reservation restores the full 100.
    EXPECT_EQ(budget.available(), 100u);
    EXPECT_TRUE(budget.Reserve(100));
}

class RunMemoryTest : public ::testing::Test {
protected:
    RunMemoryTest() { std::filesystem::create_directory(dir_.path() / "out"); }
    test::ScratchDir dir_;
};

TEST_F(RunMemoryTest, APictureNeedingMoreThanTheBudgetGetsAnErrorLineAndTheOthersAreSaved) {
    const std::string small = dir_ / "small.png", large = dir_ / "large.png";
    test::Solid(40, 30, test::kRed).write_to_file(small.c_str());
    test::Solid(1200, 900, test::kBlue).write_to_file(large.c_str());
    JobSettings job;
    job.sizeMode = kOriginalSize;
    job.outputFolder = dir_ / "out";
    const std::uint64_t smallNeed = PictureMemoryNeed(job, small).value();
    const std::uint64_t largeNeed = PictureMemoryNeed(job, large).value();
    ASSERT_LT(smallNeed, largeNeed);

    // The budget is one byte under the large picture's need, so only that picture exceeds it and
    // both small ones still run.
    BatchRun run(job, {small, large, small}, 2, std::nullopt, largeNeed - 1);
    run.Run();
    EXPECT_TRUE(run.outcomes()[0].Saved());
    EXPECT_TRUE(run.outcomes()[2].Saved());
    EXPECT_FALSE(run.outcomes()[1].Saved());
    const std::vector<std::string> lines = run.ErrorLines();
    ASSERT_EQ(lines.size(), 1u);
    const std::string& line = lines[0];
    // The error line starts with the large picture's path followed by the message.
    EXPECT_EQ(line.rfind(large + "在显示图片时发生错误:(3)处理这张图片需要约", 0), 0u) << line;
    EXPECT_NE(line.find("超过了内存上限"), std::string::npos) << line;
}

}  // namespace
}  // namespace zamo
