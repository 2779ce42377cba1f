#!/usr/bin/env bash
# Many workers at once on many small outputs: a job of STRESS_TARGETS targets
# (default 1000) over four small sample pictures, zamo-batch --jobs
# STRESS_JOBS (default 8), STRESS_RUNS times (default 100). Every run must end
# with exit 0 and every output written; a run that dies of a signal is counted
# with the signal's name. This is the load under which workers freeing their
# operations at the same time once corrupted the heap.
section=stress
# shellcheck source=bench/common.sh
. "$(dirname "$0")/common.sh"
[ -x "$ZAMO_BATCH" ] || die "no zamo-batch at $ZAMO_BATCH (build it, or set ZAMO_BATCH)"
STRESS_RUNS=${STRESS_RUNS:-100}
STRESS_JOBS=${STRESS_JOBS:-8}
STRESS_TARGETS=${STRESS_TARGETS:-1000}

start_section
fact stress_runs "$STRESS_RUNS"
fact stress_jobs "$STRESS_JOBS"
fact stress_targets "$STRESS_TARGETS"

work=$out/stress
rm -rf "$work"
mkdir -p "$work/in"
pictures=(books.jpg bottle.jpg handbag.jpg mug.jpg)
for p in "${pictures[@]}"; do cp "$repo/data/samples/$p" "$work/in/"; done
{
  printf '[Job]\nsizeMode=0\nwidth=200\nheight=150\noutputFormat=JPG\nsharpen=1\n'
  for ((t = 1; t <= STRESS_TARGETS; t++)); do
    printf '[Target.%d]\nfolder=t%d\nwidth=%d\nheight=%d\n' "$t" "$t" $((100 + t % 50)) $((80 + t % 40))
  done
} >"$work/job.ini"
expected=$((STRESS_TARGETS * ${#pictures[@]}))

cpu_mark
for ((r = 1; r <= STRESS_RUNS; r++)); do
  rm -rf "$work/out"
  start=$EPOCHREALTIME
  set +e
  "$ZAMO_BATCH" --quiet --jobs "$STRESS_JOBS" --job "$work/job.ini" --out "$work/out" "$work"/in/* \
    >/dev/null 2>"$work/stderr-$r.txt"
  rc=$?
  written=0
  [ -d "$work/out" ] && written=$(find "$work/out" -type f | wc -l)
  set -e
  printf 'run=%d rc=%d written=%d seconds=%s\n' "$r" "$rc" "$written" \
    "$(awk -v a="$start" -v b="$EPOCHREALTIME" 'BEGIN { printf "%.2f", b - a }')" >>"$logs/runs.txt"
  if ((rc >= 128)); then
    say "run $r died of $(kill -l $((rc - 128)))"
  elif ((rc != 0 || written != expected)); then
    say "run $r: exit $rc, $written of $expected outputs"
  else
    rm -f "$work/stderr-$r.txt"
  fi
done
cpu_end
report
