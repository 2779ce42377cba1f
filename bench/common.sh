# shellcheck shell=bash
# Shared by the section scripts of bench/ (sourced, not run). Settings, the
# corpus's file names, timing in turns under hyperfine, output checks, and the
# notes (facts.txt, cpu.txt, broken.txt) that report.py turns into the
# section's part of bench/RESULTS.md. See run-bench.sh --help for the settings.
# Before sourcing, a section script sets `section`.
set -euo pipefail

here=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
repo=$(dirname "$here")
ZAMO_BATCH=${ZAMO_BATCH:-$repo/build/bin/zamo-batch}
build_dir=$(dirname "$(dirname "$ZAMO_BATCH")")
COUNT=${BENCH_COUNT:-20}
THREADS=${BENCH_THREADS:-$(nproc)}
N=$THREADS
RUNS=${BENCH_RUNS:-3}
WARMUP=${BENCH_WARMUP:-1}
GNU_TIME=/usr/bin/time
export BENCH_RESULTS=${BENCH_RESULTS:-$here/RESULTS.md}

corpus=$here/corpus
out=$here/out
logs=$out/logs/${section:?set section before sourcing common.sh}

say() { printf '==> %s\n' "$*" >&2; }
die() { printf '%s: %s\n' "$(basename "$0")" "$*" >&2; exit 1; }
need() { local t; for t in "$@"; do command -v "$t" >/dev/null || die "$t is missing: run bench/install-bench-deps.sh"; done; }
q() { printf '%q' "$1"; }

[[ $COUNT =~ ^[1-9][0-9]*$ ]] || die "BENCH_COUNT must be a positive number"
[[ $THREADS =~ ^[1-9][0-9]*$ ]] || die "BENCH_THREADS must be a positive number"
need hyperfine vips vipsheader python3
[ -x "$GNU_TIME" ] || die "GNU time ($GNU_TIME) is missing: run bench/install-bench-deps.sh"

corpus_files() {  # size -> the file names, one a line
  local size=$1 i
  for ((i = 1; i <= COUNT; i++)); do printf '%s/%smp/p%s-%03d.jpg\n' "$corpus" "$size" "$size" "$i"; done
}

# Makes (or tops up) the corpus; sets files12, files24, files_all and writes
# their list to $out/list-all.txt.
use_corpus() {
  "$here/make-corpus.sh"
  mapfile -t files12 < <(corpus_files 12)
  mapfile -t files24 < <(corpus_files 24)
  files_all=("${files12[@]}" "${files24[@]}")
  mkdir -p "$out"
  printf '%s\n' "${files_all[@]}" >"$out/list-all.txt"
}

# The bare job of the compare, window and upload sections: writes $job.
job=$out/job-500-centre-q80.ini
write_bare_job() {
  mkdir -p "$out"
  cat >"$job" <<'EOF'
; 500x500 main picture, centre crop, JPEG quality 80
[Job]
sizeMode=2
width=500
height=500
cropToFit=1
xCutMode=1
yCutMode=1
outputFormat=JPG
jpegQuality=80
rename=0
saveErrorLog=0
EOF
}

# A fresh notes folder for the section; `fact key value` adds one line for the report.
start_section() {
  rm -rf "$logs"
  mkdir -p "$logs" "$out"
  fact section "$section"
  fact count "$COUNT"
  fact threads "$N"
  fact runs "$RUNS"
  fact warmup "$WARMUP"
  fact zamo_batch "$ZAMO_BATCH"
  fact build_dir "$build_dir"
}
fact() { printf '%s=%s\n' "$1" "$2" >>"$logs/facts.txt"; }

# Other work on the machine: cpu_mark and cpu_end note the wall clock, the CPU
# time the whole machine was busy (/proc/stat) and this script's children's
# (bash's "times", which counts every finished descendant); report.py takes
# the difference over the wall time. Both run in this shell, never in $(...).
cpu_note() {  # label
  local own
  times >"$logs/.times"  # here, not in a pipe: a subshell starts with no children's time
  own=$(awk 'function s(x) { sub(/s$/, "", x); split(x, p, "m"); return p[1] * 60 + p[2] }
    NR == 2 { printf "%.2f", s($1) + s($2) }' "$logs/.times")
  printf '%s wall=%s busy=%s own=%s load=%s\n' "$1" "$EPOCHREALTIME" \
    "$(awk -v hz="$(getconf CLK_TCK)" '/^cpu / { printf "%.2f", ($2 + $3 + $4 + $7 + $8 + $9) / hz }' /proc/stat)" \
    "$own" "$(cut -d' ' -f1-3 /proc/loadavg | tr ' ' ,)" >>"$logs/cpu.txt"
}
cpu_mark() { cpu_note start; }
cpu_end() { cpu_note end; }

mark_broken() {  # name -> in the list of broken commands, once
  grep -qxF "$1" "$logs/broken.txt" 2>/dev/null || printf '%s\n' "$1" >>"$logs/broken.txt"
}

# Every input has one output, and every output is 500x500 (PicURL.htm, the page
# of an upload run, is no output picture).
check_outputs() {  # name folder expected-count
  local name=$1 dir=$2 expected=$3 got bad
  got=$(find "$dir" -maxdepth 1 -type f ! -name PicURL.htm | wc -l)
  bad=$(find "$dir" -maxdepth 1 -type f ! -name PicURL.htm -print0 | xargs -0 -r vipsheader 2>&1 | awk '$2 != "500x500" { n++ } END { print n + 0 }')
  if [ "$got" -ne "$expected" ] || [ "$bad" -ne 0 ]; then
    say "OUTPUT CHECK FAILED for $name: $got of $expected outputs, $bad not 500x500 (in $dir)"
    mark_broken "$name"
    return 1
  fi
}

# Timing in turns. Other work on the machine comes and goes, so the commands
# take turns: each round times every command once under hyperfine (the first
# round after BENCH_WARMUP runs of each), starting with a different one each
# round; report.py takes the statistics over the rounds' JSON files. The
# section defines cmd_for (name list-file folder -> the command), and may add
# to a command's preparation (prepare_more[name], a shell command run untimed
# before each of its runs) and to its output check (check_more[name], a
# function given the name, the output folder and the count, run after each round).
declare -A prepare_more=() check_more=()
time_rounds() {  # list-file picture-count name...
  local list=$1 count=$2
  shift 2
  local -a names=("$@") args
  local r j name dest warm
  for ((r = 1; r <= RUNS; r++)); do
    args=()
    for ((j = 0; j < ${#names[@]}; j++)); do
      name=${names[(j + r - 1) % ${#names[@]}]}
      dest=$out/time/$name
      args+=(--prepare "rm -rf $(q "$dest") && mkdir -p $(q "$dest")${prepare_more[$name]:+ && ${prepare_more[$name]}}"
        -n "$name" "$(cmd_for "$name" "$list" "$dest")")
    done
    warm=0
    ((r == 1)) && warm=$WARMUP
    say "timing round $r of $RUNS: each command once over $count pictures"
    hyperfine --style basic --warmup "$warm" --runs 1 --export-json "$logs/round-$r.json" \
      "${args[@]}" >"$logs/round-$r.txt" 2>&1 || { cat "$logs/round-$r.txt" >&2; die "a command failed"; }
    for name in "${names[@]}"; do
      check_outputs "$name" "$out/time/$name" "$count" || true
      [ -z "${check_more[$name]:-}" ] || "${check_more[$name]}" "$name" "$out/time/$name" "$count" || true
    done
  done
  fact tools "${names[*]}"
}

# Writes the section's part of the report; fails when an output check failed.
report() {
  python3 "$here/report.py" "$logs"
  if [ -s "$logs/broken.txt" ]; then
    say "some outputs were wrong: $(paste -sd' ' "$logs/broken.txt")"
    return 1
  fi
}
