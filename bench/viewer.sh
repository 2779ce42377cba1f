#!/usr/bin/env bash
# The full-screen viewer: from opening to the first picture painted (a 24 MP
# JPEG of the corpus), and from the Right key to the next picture of a list of
# camera pictures painted, once decoded ahead and once at once after opening
# (bench/viewer_bench.cpp), on a virtual screen of VIEWER_SCREEN (xvfb-run).
#
#   VIEWER_BENCH   viewer_bench (default: bench/viewer_bench in the build folder)
#   VIEWER_SCREEN  the virtual screen, WIDTHxHEIGHT (default 1920x1080)
section=viewer
# shellcheck source=bench/common.sh
. "$(dirname "$0")/common.sh"
VIEWER_BENCH=${VIEWER_BENCH:-$build_dir/bench/viewer_bench}
VIEWER_SCREEN=${VIEWER_SCREEN:-1920x1080}
[[ $VIEWER_SCREEN =~ ^[1-9][0-9]*x[1-9][0-9]*$ ]] || die "VIEWER_SCREEN must be WIDTHxHEIGHT"
[ -x "$VIEWER_BENCH" ] || die "no viewer_bench at $VIEWER_BENCH (build it, or set VIEWER_BENCH)"
need xvfb-run

mkdir -p "$out"
use_corpus
start_section
fact viewer_bench "$VIEWER_BENCH"
fact screen "$VIEWER_SCREEN"
# The list: the 24 MP pictures, then the 12 MP ones, as a camera's folder mixes them.
list=("${files24[@]}" "${files12[@]}")
fact pictures "${#list[@]}"
fact description "$(vipsheader -f width "${list[0]}")x$(vipsheader -f height "${list[0]}") JPEG first"

cpu_mark
say "viewer: opening and ${#list[@]} pictures stepped through on a ${VIEWER_SCREEN} screen"
xvfb-run -a -s "-screen 0 ${VIEWER_SCREEN}x24" \
  "$GNU_TIME" -v -o "$logs/memory.txt" "$VIEWER_BENCH" "${list[@]}" \
  >"$logs/viewer.json" 2>"$logs/viewer.err" || { cat "$logs/viewer.err" >&2; mark_broken viewer; }
cpu_end

[ ! -s "$logs/broken.txt" ] || die "viewer_bench failed"
report
