#include "engine/engine_runtime.h"

#include <gtest/gtest.h>
#include <vips/vips8>
// After vips8: it needs the types that one brings.
#include <vips/vector.h>

#include <atomic>
#include <thread>
#include <vector>

#include "engine/load_and_fit.h"

#include "test_pictures.h"

namespace zamo {
namespace {

TEST(EngineRuntimeTest, StartsWithTheCompiledVectorLoopsOff) {
    test::StartTestEngine();
    EXPECT_FALSE(vips_vector_isenabled());
}

// The check the window makes at start: every decoder it relies on is here.
TEST(EngineRuntimeTest, MissingDecodersNamesOnlyWhatIsNotThere) {
    test::StartTestEngine();
    EXPECT_EQ(MissingDecoders(), std::vector<std::string>{});
}

// Many workers fitting pictures at once, each fit resizing and then freeing its
// operations: with the vector loops on, this corrupted the heap within a few
// hundred fits.
TEST(EngineRuntimeTest, ManyWorkersFittingAtOnceAllFinish) {
    test::StartTestEngine();
    test::ScratchDir dir;
    const std::string path = dir / "source.png";
    test::ColumnBands(97, 61, {40, 97}, {test::kRed, test::kBlue}).pngsave(path.c_str());
    // Two outputs: the decode is held in memory, so every worker may read it.
    JobSettings base;
    Result<DecodedSource> source = DecodeSource({&base, &base}, path);
    ASSERT_TRUE(source.ok());

    constexpr int kWorkers = 8;
    constexpr int kFits = 1200;
    std::atomic<int> wrongSizes{0};
    std::vector<std::thread> workers;
    for (int w = 0; w < kWorkers; ++w) {
        workers.emplace_back([&, w] {
            for (int i = 0; i < kFits; ++i) {
                JobSettings job;
                job.sizeMode = kCustomSize;
                job.width = float(20 + (i + w) % 13);
                job.height = float(15 + i % 11);
                Result<vips::VImage> canvas = FitSource(job, source.value());
                if (!canvas.ok() || canvas.value().width() != int(job.width) ||
                    canvas.value().height() != int(job.height))
                    ++wrongSizes;
            }
        });
    }
    for (std::thread& t : workers) t.join();
    EXPECT_EQ(wrongSizes.load(), 0);
}

}  // namespace
}  // namespace zamo
