// FastBlur on a 12-megapixel picture at small, middle and largest radius: the
// running sums should make the three cost about the same.

#include <benchmark/benchmark.h>

#include <cstdint>
#include <random>

#include "engine/cimage.h"

namespace {

constexpr int kWidth = 4000;
constexpr int kHeight = 3000;

zamo::Cimage NoisePicture(int bitCount) {
    zamo::Cimage c;
    if (!c.Create(kWidth, kHeight, bitCount)) return c;
    std::mt19937 rng(42);
    std::uint8_t* p = c.DataPtr();
    const std::size_t n = std::size_t(c.WidthBytes()) * std::size_t(c.Height());
    for (std::size_t i = 0; i < n; i += 4) {
        const std::uint32_t v = rng();
        for (std::size_t k = 0; k < 4 && i + k < n; ++k) p[i + k] = std::uint8_t(v >> (8 * k));
    }
    return c;
}

void Blur(benchmark::State& state, int bitCount) {
    zamo::Cimage picture = NoisePicture(bitCount);
    if (picture.IsEmpty()) {
        state.SkipWithError("cannot make the picture");
        return;
    }
    const int radius = int(state.range(0));
    for (auto _ : state) {
        // Blurring the previous result again costs the same as the first pass.
        if (!picture.FastBlur(radius)) {
            state.SkipWithError("FastBlur failed");
            break;
        }
        benchmark::DoNotOptimize(picture.DataPtr());
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations() * std::int64_t(kWidth) * kHeight);
    state.counters["megapixels"] = double(kWidth) * kHeight / 1e6;
}

void BM_FastBlur32(benchmark::State& state) { Blur(state, 32); }
void BM_FastBlurGrey(benchmark::State& state) { Blur(state, 8); }

}  // namespace

BENCHMARK(BM_FastBlur32)->Arg(1)->Arg(20)->Arg(500)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_FastBlurGrey)->Arg(1)->Arg(20)->Arg(500)->Unit(benchmark::kMillisecond)->UseRealTime();

BENCHMARK_MAIN();
