#!/usr/bin/env bash
# The live preview: the time from a setting change to the preview painted, on a
# 12 MP JPEG and on a 24 MP progressive JPEG (made once from a corpus picture),
# PREVIEW_CHANGES changes each (bench/preview_bench.cpp), under GNU time for the
# peak memory. The job: the full job's layers (full-job.sh --layers-only) on a
# picture limited to a width of 800 pixels.
#
#   PREVIEW_BENCH    preview_bench (default: bench/preview_bench in the build folder)
#   PREVIEW_CHANGES  setting changes a picture (default 20)
section=preview
# shellcheck source=bench/common.sh
. "$(dirname "$0")/common.sh"
PREVIEW_BENCH=${PREVIEW_BENCH:-$build_dir/bench/preview_bench}
PREVIEW_CHANGES=${PREVIEW_CHANGES:-20}
[[ $PREVIEW_CHANGES =~ ^[1-9][0-9]*$ ]] || die "PREVIEW_CHANGES must be a positive number"
[ -x "$PREVIEW_BENCH" ] || die "no preview_bench at $PREVIEW_BENCH (build it, or set PREVIEW_BENCH)"

use_corpus
"$here/full-job.sh" --layers-only
start_section
job_preview=$out/job-preview.ini
{
  echo "; the full job's layers on a picture 800 pixels wide, JPEG quality 80"
  sed -e '/^;/d; s/^sizeMode=.*/sizeMode=0/; s/^width=.*/width=800/; /^height=/d; /^cropToFit=/d; /^[xy]CutMode=/d' \
    "$out/job-500-full-q80.ini"
} >"$job_preview"
fact job "$job_preview"
fact preview_bench "$PREVIEW_BENCH"

# The progressive 24 MP picture: the first of the corpus, encoded again.
progressive=$out/preview/p24-001-progressive.jpg
if [ ! -s "$progressive" ] || [ "${files24[0]}" -nt "$progressive" ]; then
  mkdir -p "$out/preview"
  vips copy "${files24[0]}" "${progressive}[Q=90,interlace]"
fi
[ "$(vipsheader -f jpeg-multiscan "$progressive")" = 1 ] || die "$progressive is not progressive"

declare -A pictures=([12mp]="${files12[0]}" [24mp-progressive]="$progressive")
fact description.12mp "12 MP JPEG ($(vipsheader -f width "${files12[0]}")x$(vipsheader -f height "${files12[0]}"), baseline)"
fact description.24mp-progressive "24 MP progressive JPEG ($(vipsheader -f width "$progressive")x$(vipsheader -f height "$progressive"))"
fact pictures "12mp 24mp-progressive"

cpu_mark
for name in 12mp 24mp-progressive; do
  say "preview: $PREVIEW_CHANGES setting changes on ${pictures[$name]}"
  QT_QPA_PLATFORM=offscreen "$GNU_TIME" -v -o "$logs/memory-$name.txt" \
    "$PREVIEW_BENCH" --job "$job_preview" --changes "$PREVIEW_CHANGES" "${pictures[$name]}" \
    >"$logs/preview-$name.json" 2>"$logs/preview-$name.err" ||
    { cat "$logs/preview-$name.err" >&2; mark_broken "$name"; }
done
cpu_end

[ ! -s "$logs/broken.txt" ] || die "preview_bench failed: $(paste -sd' ' "$logs/broken.txt")"
report
