/*
 * Drives EncodeWithinBudget with a fake encoder whose size is known for every quality. For each
 * top quality and a dense sweep of byte budgets, the result must fit the budget, come from the
 * named quality, and leave the next quality up over budget, all within eight encoder calls. When
 * nothing fits, the smallest size must be reported. A second test checks the shortcut when the top
 * quality fits and the handling of an encoder error.
 */
#include "engine/size_budget.h"

#include <gtest/gtest.h>

namespace zamo {
namespace {

// An encoder whose file grows with quality, with a dip: sizes need not rise steadily.
Result<std::vector<std::uint8_t>> Encode(int quality) {
    // Quality 59 gives 6900 bytes, 60 gives 6750 and 61 gives 7100. With a budget of 6800, quality
    // 60 fits although 59 does not.
    const std::size_t size = 1000 + std::size_t(quality) * 100 - (quality == 60 ? 250 : 0);
    // Every byte holds the quality, so comparing bytes shows which encoding was returned.
    return std::vector<std::uint8_t>(size, std::uint8_t(quality));
}

std::size_t SizeAt(int quality) { return Encode(quality).value().size(); }

TEST(SizeBudget, EveryBudgetGivesAFittingQualityWhoseNextOneUpDoesNotFitInAtMostEightEncodes) {
    for (int top : {100, 95, 80, 11, 10}) {
        // Budgets from 1000 to 11200 in steps of 37 span quality 0's 1000 bytes up past quality
        // 100's 11000.
        for (std::size_t budget = 1000; budget <= 11200; budget += 37) {
            const Result<BudgetedEncoding> found = EncodeWithinBudget(Encode, top, budget);
            ASSERT_TRUE(found.ok());
            const BudgetedEncoding& e = found.value();
            EXPECT_LE(e.encodes, 8) << top << " " << budget;
            // Nothing fits only when even kLowestBudgetQuality is over budget. smallestBytes then
            // carries that size.
            if (!e.fits()) {
                EXPECT_GT(SizeAt(kLowestBudgetQuality), budget) << top << " " << budget;
                EXPECT_EQ(e.smallestBytes, SizeAt(kLowestBudgetQuality));
                continue;
            }
            EXPECT_GE(e.quality, kLowestBudgetQuality);
            EXPECT_LE(e.quality, top);
            EXPECT_EQ(e.bytes, Encode(e.quality).value());
            EXPECT_LE(e.bytes.size(), budget);
            // Only the next quality up must fail. Because of the dip, a fitting quality may still
            // have a larger one above it that also fits.
            if (e.quality < top) EXPECT_GT(SizeAt(e.quality + 1), budget) << top << " " << budget;
        }
    }
}

TEST(SizeBudget, TheJobsQualityIsUsedWhenItFitsAndAnEncoderErrorEndsTheSearch) {
    // At quality 80 the file is 9000 bytes, well inside 1 MiB, so a single encode suffices.
    const Result<BudgetedEncoding> fits = EncodeWithinBudget(Encode, 80, 1u << 20);
    ASSERT_TRUE(fits.ok());
    EXPECT_EQ(fits.value().quality, 80);
    EXPECT_EQ(fits.value().encodes, 1);

    auto failsBelow50 = [](int quality) -> Result<std::vector<std::uint8_t>> {
        if (quality < 50) return EngineError{FailedStep::Save, kInvalidParameter, "encoder failed"};
        return Encode(quality);
    };
    // At quality 80 the file is 9000 bytes, far over 1000. The search must try lower qualities,
    // reaches the failing ones, and the encoder's own message comes back.
    const Result<BudgetedEncoding> failed = EncodeWithinBudget(failsBelow50, 80, 1000);
    ASSERT_FALSE(failed.ok());
    EXPECT_EQ(failed.error().description, "encoder failed");
}

}  // namespace
}  // namespace zamo
