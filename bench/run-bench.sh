#!/usr/bin/env bash
# Times Zamo beside the tools a user would pick instead, on camera-sized
# photos, checks every output, and writes bench/RESULTS.md. Ten sections, one
# script each (they run on their own too):
#
#   --compare    compare.sh: 500x500 centre crop, JPEG quality 80: zamo-batch beside
#                vipsthumbnail, ImageMagick and GraphicsMagick, with peak memory
#   --blur       blur.sh: FastBlur on a 12 MP picture at radius 1, 20 and 500 (blur_bench)
#   --full-job   full-job.sh: 500x500 centre crop, border frame, image watermark at 80 %,
#                Chinese and Latin text watermark, JPEG quality 80: zamo-batch beside a
#                vips command-line pipeline and one ImageMagick command a picture, and
#                beside zamo-batch on the bare 500x500 job
#   --window     window.sh: a run of WINDOW_COUNT pictures started from the main window
#                (window_run_bench) beside zamo-batch on the same job and list
#   --upload     upload.sh: the bare 500x500 job with zamo-batch --upload to an FTP server
#                on 127.0.0.1 (tests/support/ftp_server.py), beside the job without upload
#                and the job followed by curl -T or lftp mput of the outputs
#   --preview    preview.sh: from a setting change to the live preview painted, on a
#                12 MP JPEG and a 24 MP progressive JPEG (preview_bench)
#   --viewer     viewer.sh: the full-screen viewer opening a 24 MP JPEG and stepping to the
#                next picture of the list, to the paint (viewer_bench, under xvfb-run)
#   --floor      floor.sh: the bare 500x500 job and the full job beside the floor (djpeg at the
#                smallest DCT scale + cjpeg), vipsthumbnail and GraphicsMagick with a size hint,
#                on the corpus and progressive photos (make-photo-corpus.sh), with peak memory
#   --targets    targets.sh: four shop targets of every picture (800x800 JPEG within 120 KB,
#                310x310 PNG, 100x100 WEBP within 8 KB, 950x120 banner) in one zamo-batch pass
#                beside four single-target runs, vipsthumbnail and ImageMagick, on baseline and
#                progressive 12 MP JPEGs; the budget search's cost per target (budget_bench)
#   --stress     stress.sh: a job of 1000 targets over four small pictures with --jobs 8, run
#                STRESS_RUNS times (default 100): no run may die of a signal
#
#   bench/run-bench.sh                     every section, in the order above
#   bench/run-bench.sh --full-job --window only those sections (flags combine)
#   bench/run-bench.sh --corpus-only       only make (or top up) the corpus (make-corpus.sh)
#
# Each section's script times and checks, leaving its measurements in
# bench/out/logs/<section>/ (hyperfine's JSON, GNU time's reports, ...); then
# report.py rewrites that section's part of the report and keeps the others'.
#
# Settings, all from the environment:
#   ZAMO_BATCH      the zamo-batch to measure (default: build/bin/zamo-batch under the repo)
#   BLUR_BENCH      blur_bench (default: bench/blur_bench in the build folder of ZAMO_BATCH)
#   WINDOW_BENCH    window_run_bench (default: bench/window_run_bench in that build folder)
#   PREVIEW_BENCH   preview_bench (default: bench/preview_bench in that build folder)
#   VIEWER_BENCH    viewer_bench (default: bench/viewer_bench in that build folder)
#   BUDGET_BENCH    budget_bench (default: bench/budget_bench in that build folder)
#   VIEWER_SCREEN   the viewer section's virtual screen (default 1920x1080)
#   BENCH_COUNT     pictures of each size, 12 MP and 24 MP (default 20)
#   BENCH_THREADS   threads for every tool (default: the number of cores)
#   BENCH_RUNS      timed runs of each command (default 3), after BENCH_WARMUP (default 1)
#   BLUR_REPS       repetitions of each blur measurement (default 5)
#   WINDOW_COUNT    pictures in the window's run (default 200), WINDOW_RUNS rounds (default 4,
#                   half of them starting with the window)
#   PREVIEW_CHANGES setting changes a picture in the preview section (default 20)
#   BENCH_FRAME     border frame for the full job, a 500x500 RGBA PNG (default: the first
#                   such PNG in data/bk/, else one the script draws into bench/out/layers/)
#   BENCH_LOGO      image watermark, an RGBA PNG (default: the first PNG in data/sy/, else
#                   one the script draws)
#   BENCH_FONT      font family of the text watermark (default WenQuanYi Micro Hei)
#   IM_CONVERT      ImageMagick's convert (default: convert-im6.q16 if present, else convert)
#   BENCH_RESULTS   where the report goes (default bench/RESULTS.md)
#   FLOOR_MEMORY_CAP zamo-batch's --memory for the floor section's capped run (default 150 MB)
#   STRESS_RUNS     runs of the stress section (default 100), STRESS_JOBS its workers (default 8),
#                   STRESS_TARGETS its targets (default 1000)
#   FTP_PYTHON      the Python with pyftpdlib that serves FTP for --upload (default
#                   /usr/bin/python3, Debian's, where python3-pyftpdlib goes)
#
# Needs hyperfine, vips, vipsheader, vipsthumbnail, convert, gm, fc-match, python3
# and GNU time (/usr/bin/time), for --upload curl, lftp and python3-pyftpdlib, for
# --floor djpeg, cjpeg and the mate-backgrounds photos,
# all installed by bench/install-bench-deps.sh, which this script runs first (the
# section scripts run on their own expect them installed). The corpus is made once in
# bench/corpus/ and reused; outputs and logs go to bench/out/.
set -euo pipefail

here=$(cd "$(dirname "$0")" && pwd)
all=(compare blur full-job window upload preview viewer floor targets stress)
sections=()
for arg in "$@"; do
  case $arg in
    --compare | --blur | --full-job | --window | --upload | --preview | --viewer | --floor | --targets | --stress) sections+=("${arg#--}") ;;
    --corpus-only) "$here/install-bench-deps.sh"; exec "$here/make-corpus.sh" ;;
    -h | --help) sed -n '2,/^set -euo/p' "$0" | sed '$d; s/^# \{0,1\}//'; exit 0 ;;
    *) printf 'run-bench: unknown argument %s (see --help)\n' "$arg" >&2; exit 1 ;;
  esac
done
[ ${#sections[@]} -gt 0 ] || sections=("${all[@]}")

"$here/install-bench-deps.sh"

failures=()
for s in "${all[@]}"; do
  [[ " ${sections[*]} " == *" $s "* ]] || continue
  "$here/$s.sh" || failures+=("$s")
done
[ ${#failures[@]} -eq 0 ] || { printf 'run-bench: failed or wrong outputs in: %s\n' "${failures[*]}" >&2; exit 1; }
