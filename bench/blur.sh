#!/usr/bin/env bash
# FastBlur on a 12 MP picture at radius 1, 20 and 500 (the largest), 32-bit and
# 8-bit grey, under Google Benchmark (bench/blur_bench.cpp).
#
#   BLUR_BENCH  blur_bench (default: bench/blur_bench in the build folder of ZAMO_BATCH)
#   BLUR_REPS   repetitions of each blur measurement (default 5)
section=blur
# shellcheck source=bench/common.sh
. "$(dirname "$0")/common.sh"
BLUR_BENCH=${BLUR_BENCH:-$build_dir/bench/blur_bench}
BLUR_REPS=${BLUR_REPS:-5}
[ -x "$BLUR_BENCH" ] || die "no blur_bench at $BLUR_BENCH (build it, or set BLUR_BENCH)"

start_section
fact blur_reps "$BLUR_REPS"
say "FastBlur on 12 MP at radius 1, 20 and 500: $BLUR_REPS repetitions each, in random order"
cpu_mark
"$BLUR_BENCH" --benchmark_repetitions="$BLUR_REPS" --benchmark_enable_random_interleaving=true \
  --benchmark_out="$logs/blur.json" --benchmark_out_format=json >"$logs/blur.txt" 2>&1 ||
  { cat "$logs/blur.txt" >&2; die "blur_bench failed"; }
cpu_end

report
