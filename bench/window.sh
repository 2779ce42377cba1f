#!/usr/bin/env bash
# WINDOW_COUNT camera-sized pictures run from the main window (window_run_bench,
# offscreen) beside zamo-batch with as many workers as the window uses, on the
# bare 500x500 job, taking turns: WINDOW_RUNS rounds, odd ones starting with
# the window.
#
#   WINDOW_BENCH  window_run_bench (default: bench/window_run_bench in the build folder)
#   WINDOW_COUNT  pictures in the run (default 200), links to the corpus pictures in turn
#   WINDOW_RUNS   rounds (default 4)
section=window
# shellcheck source=bench/common.sh
. "$(dirname "$0")/common.sh"
WINDOW_BENCH=${WINDOW_BENCH:-$build_dir/bench/window_run_bench}
WINDOW_COUNT=${WINDOW_COUNT:-200}
WINDOW_RUNS=${WINDOW_RUNS:-4}
[[ $WINDOW_COUNT =~ ^[1-9][0-9]*$ ]] || die "WINDOW_COUNT must be a positive number"
[ -x "$ZAMO_BATCH" ] || die "no zamo-batch at $ZAMO_BATCH (build it, or set ZAMO_BATCH)"
[ -x "$WINDOW_BENCH" ] || die "no window_run_bench at $WINDOW_BENCH (build it, or set WINDOW_BENCH)"

use_corpus
start_section
write_bare_job
threads=$(QT_QPA_PLATFORM=offscreen "$WINDOW_BENCH" --ideal-threads 2>/dev/null) ||
  die "window_run_bench --ideal-threads failed"
fact window_bench "$WINDOW_BENCH"
fact window_count "$WINDOW_COUNT"
fact window_runs "$WINDOW_RUNS"
fact window_threads "$threads"

# WINDOW_COUNT names, each a link to a corpus picture in turn.
pics=$out/window-pictures
list=$out/list-window.txt
rm -rf "$pics"
mkdir -p "$pics"
for ((i = 0; i < WINDOW_COUNT; i++)); do
  ln -s "${files_all[i % ${#files_all[@]}]}" "$(printf '%s/w%03d.jpg' "$pics" $((i + 1)))"
done
mapfile -t window_list < <(find "$pics" -maxdepth 1 -name 'w*.jpg' | sort)
printf '%s\n' "${window_list[@]}" >"$list"

# Each run's wall seconds go to $logs/window-<who>-<round>.secs, GNU time's
# "wall user system" of the whole process to .time.
run_window_once() {  # round
  local dest=$out/window/window
  rm -rf "$dest"
  QT_QPA_PLATFORM=offscreen "$GNU_TIME" -f '%e %U %S' -o "$logs/window-window-$1.time" \
    "$WINDOW_BENCH" --job "$job" --out "$dest" --list "$list" \
    >"$logs/window-window-$1.out" 2>"$logs/window-window-$1.err" ||
    { cat "$logs/window-window-$1.err" >&2; die "window_run_bench failed"; }
  tail -1 "$logs/window-window-$1.out" >"$logs/window-window-$1.secs"
  check_outputs window "$dest" "$WINDOW_COUNT" || true
}
run_batch_once() {  # round
  local dest=$out/window/zamo-batch t0 t1
  rm -rf "$dest"
  t0=$EPOCHREALTIME
  "$GNU_TIME" -f '%e %U %S' -o "$logs/window-zamo-batch-$1.time" \
    "$ZAMO_BATCH" --job "$job" --out "$dest" --jobs "$threads" --quiet "${window_list[@]}" ||
    die "zamo-batch failed"
  t1=$EPOCHREALTIME
  awk -v a="$t0" -v b="$t1" 'BEGIN { printf "%.3f\n", b - a }' >"$logs/window-zamo-batch-$1.secs"
  check_outputs zamo-batch "$dest" "$WINDOW_COUNT" || true
}

if ((WARMUP > 0)); then
  say "window section: warm-up run of zamo-batch over the ${#files_all[@]} corpus pictures"
  rm -rf "$out/window/warm-up"
  "$ZAMO_BATCH" --job "$job" --out "$out/window/warm-up" --jobs "$threads" --quiet "${files_all[@]}" ||
    die "zamo-batch failed"
fi
cpu_mark
for ((r = 1; r <= WINDOW_RUNS; r++)); do
  for who in window zamo-batch; do
    # Odd rounds start with the window, even ones with zamo-batch.
    if ((r % 2 == 0)); then [ $who = window ] && who=zamo-batch || who=window; fi
    say "window section, round $r of $WINDOW_RUNS: $who over $WINDOW_COUNT pictures"
    if [ $who = window ]; then run_window_once "$r"; else run_batch_once "$r"; fi
  done
done
cpu_end

report
