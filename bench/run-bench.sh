#!/usr/bin/env bash
# Times zamo-batch beside the tools a user would pick instead for the same job
# (500x500 centre crop, JPEG quality 80) on camera-sized photos, measures peak
# memory, checks every output, and writes bench/RESULTS.md.
#
#   bench/run-bench.sh                 the whole benchmark
#   bench/run-bench.sh --corpus-only   only make (or top up) the corpus
#
# Settings, all from the environment:
#   ZAMO_BATCH      the zamo-batch to measure (default: build/bin/zamo-batch under the repo)
#   BENCH_COUNT     pictures of each size, 12 MP and 24 MP (default 20)
#   BENCH_THREADS   threads for every tool (default: the number of cores)
#   BENCH_RUNS      timed runs of each command (default 3), after BENCH_WARMUP (default 1)
#   IM_CONVERT      ImageMagick's convert (default: convert-im6.q16 if present, else convert)
#   BENCH_RESULTS   where the report goes (default bench/RESULTS.md)
#
# Needs hyperfine, vips, vipsheader, vipsthumbnail, convert, gm and GNU time
# (/usr/bin/time), all installed by scripts/install-deps.sh. The corpus is made
# once in bench/corpus/ and reused; outputs and logs go to bench/out/.
set -euo pipefail

here=$(cd "$(dirname "$0")" && pwd)
repo=$(dirname "$here")
ZAMO_BATCH=${ZAMO_BATCH:-$repo/build/bin/zamo-batch}
COUNT=${BENCH_COUNT:-20}
THREADS=${BENCH_THREADS:-$(nproc)}
RUNS=${BENCH_RUNS:-3}
WARMUP=${BENCH_WARMUP:-1}
IM_CONVERT=${IM_CONVERT:-$(command -v convert-im6.q16 || command -v convert || true)}
RESULTS=${BENCH_RESULTS:-$here/RESULTS.md}
GNU_TIME=/usr/bin/time

corpus=$here/corpus
out=$here/out
logs=$out/logs

# Targets.
SPEED_VS_VIPS=1.0     # zamo-batch at least as fast as vipsthumbnail
SPEED_VS_IM=5.0       # zamo-batch at least 5x faster than ImageMagick
MEMORY_LIMIT_MB=300   # peak RSS, 2 workers, 24 MP pictures (MB = 10^6 bytes)

say() { printf '==> %s\n' "$*" >&2; }
die() { printf 'run-bench: %s\n' "$*" >&2; exit 1; }

for tool in hyperfine vips vipsheader vipsthumbnail gm; do
  command -v "$tool" >/dev/null || die "$tool is missing: run scripts/install-deps.sh"
done
[ -n "$IM_CONVERT" ] || die "ImageMagick's convert is missing: run scripts/install-deps.sh"
[ -x "$GNU_TIME" ] || die "GNU time ($GNU_TIME) is missing: run scripts/install-deps.sh"
[ -x "$ZAMO_BATCH" ] || die "no zamo-batch at $ZAMO_BATCH (build it, or set ZAMO_BATCH)"
[[ $COUNT =~ ^[1-9][0-9]*$ ]] || die "BENCH_COUNT must be a positive number"
[[ $THREADS =~ ^[1-9][0-9]*$ ]] || die "BENCH_THREADS must be a positive number"

mkdir -p "$corpus" "$out" "$logs"

# ---------------------------------------------------------------------------
# Corpus: photo-like JPEGs at quality 90. Two base scenes of 6000x4000 are
# drawn from fractal colour fields (soft light, hard-edged shapes, texture) and
# per-pixel sensor grain; every picture is a crop or the whole of one, turned
# for every fifth (portrait), with its own colour balance. Pictures already
# there are reused; the stamp below changes when the recipe does.
# ---------------------------------------------------------------------------
CORPUS_RECIPE="fractal-scenes-v2 Q90"

corpus_files() {  # size -> the file names, one a line
  local size=$1 i
  for ((i = 1; i <= COUNT; i++)); do printf '%s/%smp/p%s-%03d.jpg\n' "$corpus" "$size" "$size" "$i"; done
}

make_base() {  # dir index -> dir/base<index>.v and dir/base<index>p.v (portrait)
  local d=$1 k=$2 lw=750 lh=500 j c
  local t=$d/work$k
  # Centre colours: beige backdrop, dark wood, blue cloth, light grey.
  local -a centre=("200 188 172" "112 78 52" "62 92 140" "214 214 208")
  mkdir -p "$t"
  # Two colour fields at 1/8 size, each band a fractal stretched to 0..255,
  # then brought to +-60 around its centre colour...
  for j in 0 1; do
    for c in r g b; do
      vips fractsurf "$t/f.v" $lw $lh 2.3
      vips scale "$t/f.v" "$t/$c.v"
    done
    vips bandjoin "$t/r.v $t/g.v $t/b.v" "$t/rgb.v"
    read -r -a o <<<"${centre[(k * 2 + j) % 4]}"
    vips linear "$t/rgb.v" "$t/c$j.v" "0.47 0.47 0.47" "$((o[0] - 60)) $((o[1] - 60)) $((o[2] - 60))"
  done
  # ...cut into shapes by a thresholded third one, then enlarged.
  vips fractsurf "$t/m.v" $lw $lh 2.1
  vips relational_const "$t/m.v" "$t/m1.v" moreeq 0
  vips gaussblur "$t/m1.v" "$t/m2.v" 0.6
  vips ifthenelse "$t/m2.v" "$t/c0.v" "$t/c1.v" "$t/low.v" --blend
  vips cast "$t/low.v" "$t/low8.v" uchar
  vips copy "$t/low8.v" "$t/lows.v" --interpretation srgb
  vips resize "$t/lows.v" "$t/up.v" 8 --kernel lanczos3
  # Texture (+-30) at 1/4 size and grain at full size.
  vips fractsurf "$t/f.v" 1500 1000 2.6
  vips scale "$t/f.v" "$t/x.v"
  vips resize "$t/x.v" "$t/x1.v" 4 --kernel lanczos3
  vips gaussnoise "$t/n.v" 6000 4000 --sigma 6 --mean -30 --seed $((k + 1))
  vips linear "$t/x1.v" "$t/x2.v" 0.235 0
  vips add "$t/x2.v" "$t/n.v" "$t/xn.v"
  vips add "$t/up.v" "$t/xn.v" "$t/s.v"
  vips cast "$t/s.v" "$t/s8.v" uchar
  vips copy "$t/s8.v" "$d/base$k.v" --interpretation srgb
  vips rot "$d/base$k.v" "$d/base${k}p.v" d90
  rm -rf "$t"
}

make_picture() {  # dir target -> target (from the bases in dir)
  local d=$1 target=$2 name size i base w h x y
  name=$(basename "$target" .jpg)
  size=${name:1:2}
  i=$((10#${name:4}))
  base=$d/base$((i % 2))
  if ((i % 5 == 0)); then base=${base}p; fi
  local gains
  gains=$(printf '0.%02d 0.%02d 0.%02d' $((78 + i * 7 % 20)) $((78 + i * 11 % 20)) $((78 + i * 13 % 20)))
  local offsets="$(( i * 5 % 21 )) $(( i * 3 % 21 )) $(( i * 7 % 21 ))"
  local src=$base.v
  if [ "$size" = 12 ]; then
    if ((i % 5 == 0)); then w=3000 h=4000; else w=4000 h=3000; fi
    local bw bh
    bw=$(vipsheader -f width "$base.v"); bh=$(vipsheader -f height "$base.v")
    x=$(( (i * 397) % (bw - w + 1) )); y=$(( (i * 211) % (bh - h + 1) ))
    src=$d/crop-$name.v
    vips extract_area "$base.v" "$src" $x $y $w $h
  fi
  vips linear "$src" "$d/$name.jpg[Q=90]" "$gains" "$offsets" --uchar
  [ "$src" = "$base.v" ] || rm -f "$src"
  mv "$d/$name.jpg" "$target"
}

make_corpus() {
  local stamp=$corpus/.recipe
  if [ "$(cat "$stamp" 2>/dev/null)" != "$CORPUS_RECIPE" ]; then
    rm -rf "${corpus:?}"/12mp "${corpus:?}"/24mp
  fi
  mkdir -p "$corpus/12mp" "$corpus/24mp"
  printf '%s\n' "$CORPUS_RECIPE" >"$stamp"
  # Pictures past the count (from an earlier, larger run) stay, unused.
  local f size
  local -a missing=()
  for size in 12 24; do
    while read -r f; do [ -s "$f" ] || missing+=("$f"); done < <(corpus_files $size)
  done
  if [ ${#missing[@]} -eq 0 ]; then
    say "reusing the corpus in $corpus"
    return
  fi
  say "making ${#missing[@]} corpus pictures (once; later runs reuse them)"
  work=$(mktemp -d "${TMPDIR:-/tmp}/zamo-bench-corpus.XXXXXX")
  trap 'rm -rf "$work"' EXIT
  local p0 p1
  make_base "$work" 0 & p0=$!
  make_base "$work" 1 & p1=$!
  if ! wait $p0 || ! wait $p1; then die "making the base scenes failed"; fi
  export -f make_picture
  # shellcheck disable=SC2016  # expanded by the inner bash
  printf '%s\n' "${missing[@]}" | xargs -d '\n' -P "$THREADS" -n 1 bash -c 'make_picture "$0" "$1"' "$work"
  rm -rf "$work"
  trap - EXIT
}

make_corpus
if [ "${1:-}" = --corpus-only ]; then exit 0; fi
mapfile -t files12 < <(corpus_files 12)
mapfile -t files24 < <(corpus_files 24)
files_all=("${files12[@]}" "${files24[@]}")
printf '%s\n' "${files_all[@]}" >"$out/list-all.txt"
corpus_mb=$(du -cb "${files_all[@]}" | awk 'END { printf "%.0f", $1 / 1e6 }')
mean_mb() { du -cb "$@" | awk -v n=$# 'END { printf "%.1f", $1 / n / 1e6 }'; }

# ---------------------------------------------------------------------------
# The job and the commands. Every command reads a list file and writes into one
# output folder, which is emptied before each run.
# ---------------------------------------------------------------------------
job=$out/job-500-centre-q80.ini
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

q() { printf '%q' "$1"; }
N=$THREADS

# name -> command over the list file $1 writing into the folder $2
cmd_for() {
  local name=$1 list=$2 dest=$3
  case $name in
    zamo-batch)
      printf 'xargs -d %q -a %s %s --job %s --out %s --jobs %d --quiet' '\n' "$(q "$list")" \
        "$(q "$ZAMO_BATCH")" "$(q "$job")" "$(q "$dest")" "$N" ;;
    vipsthumbnail-xargs)
      printf 'VIPS_CONCURRENCY=1 xargs -d %q -a %s -P %d -n 1 vipsthumbnail --size 500x500 --smartcrop centre -o %s' \
        '\n' "$(q "$list")" "$N" "$(q "$dest/%s.jpg[Q=80,strip]")" ;;
    vipsthumbnail-single)
      printf 'VIPS_CONCURRENCY=%d xargs -d %q -a %s vipsthumbnail --size 500x500 --smartcrop centre -o %s' \
        "$N" '\n' "$(q "$list")" "$(q "$dest/%s.jpg[Q=80,strip]")" ;;
    imagemagick)
      # shellcheck disable=SC2016  # expanded by the inner sh
      printf 'MAGICK_THREAD_LIMIT=1 OMP_NUM_THREADS=1 xargs -d %q -a %s -P %d -n 1 sh -c %s %s' \
        '\n' "$(q "$list")" "$N" \
        "$(q "exec $(q "$IM_CONVERT")"' "$1" -limit thread 1 -resize 500x500^ -gravity center -extent 500x500 -quality 80 "$0/${1##*/}"')" \
        "$(q "$dest")" ;;
    graphicsmagick)
      # shellcheck disable=SC2016
      printf 'OMP_NUM_THREADS=1 xargs -d %q -a %s -P %d -n 1 sh -c %s %s' \
        '\n' "$(q "$list")" "$N" \
        "$(q 'exec gm convert "$1" -limit threads 1 -resize 500x500^ -gravity center -extent 500x500 -quality 80 "$0/${1##*/}"')" \
        "$(q "$dest")" ;;
  esac
}

# The shown form of each command, for the report.
show_cmd() {
  case $1 in
    zamo-batch) echo "zamo-batch --job job.ini --out out/ --jobs $N --quiet FILES..." ;;
    vipsthumbnail-xargs) echo "VIPS_CONCURRENCY=1 xargs -P $N -n 1 vipsthumbnail --size 500x500 --smartcrop centre -o 'out/%s.jpg[Q=80,strip]' < files" ;;
    vipsthumbnail-single) echo "VIPS_CONCURRENCY=$N vipsthumbnail --size 500x500 --smartcrop centre -o 'out/%s.jpg[Q=80,strip]' FILES..." ;;
    imagemagick) echo "MAGICK_THREAD_LIMIT=1 OMP_NUM_THREADS=1 xargs -P $N -n 1: convert IN -limit thread 1 -resize 500x500^ -gravity center -extent 500x500 -quality 80 out/NAME" ;;
    graphicsmagick) echo "OMP_NUM_THREADS=1 xargs -P $N -n 1: gm convert IN -limit threads 1 -resize 500x500^ -gravity center -extent 500x500 -quality 80 out/NAME" ;;
  esac
}

tools=(zamo-batch vipsthumbnail-xargs vipsthumbnail-single imagemagick graphicsmagick)
broken=()

# Every input has one output, and every output is 500x500.
check_outputs() {  # name folder expected-count
  local name=$1 dir=$2 expected=$3 got bad
  got=$(find "$dir" -maxdepth 1 -type f | wc -l)
  bad=$(find "$dir" -maxdepth 1 -type f -print0 | xargs -0 -r vipsheader 2>&1 | awk '$2 != "500x500" { n++ } END { print n + 0 }')
  if [ "$got" -ne "$expected" ] || [ "$bad" -ne 0 ]; then
    say "OUTPUT CHECK FAILED for $name: $got of $expected outputs, $bad not 500x500 (in $dir)"
    local b
    for b in "${broken[@]}"; do [ "$b" = "$name" ] && return 1; done
    broken+=("$name")
    return 1
  fi
}

# ---------------------------------------------------------------------------
# Times: the whole corpus. Other work on the machine comes and goes, so the
# commands take turns: each round times every command once under hyperfine
# (the first round after a warm-up run of each), starting with a different one
# each round, and the statistics are taken over the rounds.
# ---------------------------------------------------------------------------
load_before=$(cut -d' ' -f1-3 /proc/loadavg)
rm -f "$logs"/round-*.csv "$logs"/round-*.txt
for ((r = 1; r <= RUNS; r++)); do
  args=()
  for ((j = 0; j < ${#tools[@]}; j++)); do
    name=${tools[(j + r - 1) % ${#tools[@]}]}
    dest=$out/time/$name
    args+=(--prepare "rm -rf $(q "$dest") && mkdir -p $(q "$dest")" -n "$name" "$(cmd_for "$name" "$out/list-all.txt" "$dest")")
  done
  warm=0
  ((r == 1)) && warm=$WARMUP
  say "timing round $r of $RUNS: each command once over ${#files_all[@]} pictures"
  hyperfine --style basic --warmup "$warm" --runs 1 --export-csv "$logs/round-$r.csv" \
    "${args[@]}" >"$logs/round-$r.txt" 2>&1 || { cat "$logs/round-$r.txt" >&2; die "a command failed"; }
  for name in "${tools[@]}"; do
    check_outputs "$name" "$out/time/$name" "${#files_all[@]}" || true
  done
done
load_after=$(cut -d' ' -f1-3 /proc/loadavg)

# command,mean,stddev,median,user,system,min,max (one run each) -> statistics
declare -A mean stddev tmin tmax cputime
for name in "${tools[@]}"; do
  read -r "mean[$name]" "stddev[$name]" "tmin[$name]" "tmax[$name]" "cputime[$name]" < <(
    awk -F, -v n="$name" 'FNR > 1 && $1 == n {
        t[++k] = $2; s += $2; c += $5 + $6
        if (k == 1 || $2 < lo) lo = $2
        if (k == 1 || $2 > hi) hi = $2 }
      END { m = s / k; for (i = 1; i <= k; i++) v += (t[i] - m) ^ 2
            sd = k > 1 ? sqrt(v / (k - 1)) : 0
            printf "%.4f %.4f %.4f %.4f %.4f\n", m, sd, lo, hi, c / k }' \
      "$logs"/round-*.csv)
done

# ---------------------------------------------------------------------------
# Peak memory: the 24 MP pictures; the biggest single process of each command.
# ---------------------------------------------------------------------------
declare -A peak_kb
peak_of() {  # files of GNU time -v output -> the largest max RSS in KiB
  awk -F': *' '/Maximum resident set size/ { if ($2 > m) m = $2 } END { print m + 0 }' "$@"
}
for name in "${tools[@]}"; do
  dest=$out/memory/$name
  mem=$logs/memory-$name
  rm -rf "$dest" "$mem"
  mkdir -p "$dest" "$mem"
  say "peak memory of $name on ${#files24[@]} pictures of 24 MP"
  case $name in
    zamo-batch | vipsthumbnail-single)
      # One process for the whole run.
      env_vars=()
      [ "$name" = vipsthumbnail-single ] && env_vars=("VIPS_CONCURRENCY=$N")
      if [ "$name" = zamo-batch ]; then
        run=("$ZAMO_BATCH" --job "$job" --out "$dest" --jobs "$N" --quiet "${files24[@]}")
      else
        run=(vipsthumbnail --size 500x500 --smartcrop centre -o "$dest/%s.jpg[Q=80,strip]" "${files24[@]}")
      fi
      env "${env_vars[@]}" "$GNU_TIME" -v -o "$mem/run.txt" "${run[@]}" || die "$name failed"
      ;;
    *)
      # One process per picture, each under GNU time. The inner sh gets the
      # output folder as $0, the picture as $1, then GNU time, the folder for its
      # reports and ImageMagick's convert.
      # shellcheck disable=SC2016
      case $name in
        vipsthumbnail-xargs) inner='exec env VIPS_CONCURRENCY=1 "$2" -v -o "$3/${1##*/}.txt" vipsthumbnail --size 500x500 --smartcrop centre -o "$0/%s.jpg[Q=80,strip]" "$1"' ;;
        imagemagick) inner='exec env MAGICK_THREAD_LIMIT=1 OMP_NUM_THREADS=1 "$2" -v -o "$3/${1##*/}.txt" "$4" "$1" -limit thread 1 -resize 500x500^ -gravity center -extent 500x500 -quality 80 "$0/${1##*/}"' ;;
        graphicsmagick) inner='exec env OMP_NUM_THREADS=1 "$2" -v -o "$3/${1##*/}.txt" gm convert "$1" -limit threads 1 -resize 500x500^ -gravity center -extent 500x500 -quality 80 "$0/${1##*/}"' ;;
      esac
      printf '%s\n' "${files24[@]}" |
        xargs -d '\n' -P "$N" -I{} sh -c "$inner" "$dest" {} "$GNU_TIME" "$mem" "$IM_CONVERT" || die "$name failed"
      ;;
  esac
  peak_kb[$name]=$(peak_of "$mem"/*.txt)
  check_outputs "$name (memory run)" "$dest" "${#files24[@]}" || true
done

# ---------------------------------------------------------------------------
# Verdicts and the report.
# ---------------------------------------------------------------------------
vips_best=vipsthumbnail-xargs
if awk -v a="${mean[vipsthumbnail-single]}" -v b="${mean[vipsthumbnail-xargs]}" 'BEGIN { exit !(a < b) }'; then
  vips_best=vipsthumbnail-single
fi
ratio() { awk -v a="$1" -v b="$2" 'BEGIN { printf "%.2f", a / b }'; }
verdict() { awk -v v="$1" -v t="$2" -v dir="$3" 'BEGIN { ok = dir == "min" ? v >= t : v < t; print ok ? "met" : "not met" }'; }
mb() { awk -v k="$1" 'BEGIN { printf "%.0f", k * 1024 / 1e6 }'; }
secs() { awk -v s="$1" 'BEGIN { printf "%.2f", s }'; }

r_vips=$(ratio "${mean[$vips_best]}" "${mean[zamo-batch]}")
# Rounds in which zamo-batch beat the other command outright.
rounds_won() {
  local f won=0
  for f in "$logs"/round-*.csv; do
    awk -F, -v a=zamo-batch -v b="$1" '$1 == a { ta = $2 } $1 == b { tb = $2 } END { exit !(ta < tb) }' "$f" && won=$((won + 1))
  done
  echo "$won of $RUNS rounds"
}
r_im=$(ratio "${mean[imagemagick]}" "${mean[zamo-batch]}")
r_gm=$(ratio "${mean[graphicsmagick]}" "${mean[zamo-batch]}")
zamo_mb=$(mb "${peak_kb[zamo-batch]}")
v_vips=$(verdict "$r_vips" "$SPEED_VS_VIPS" min)
v_im=$(verdict "$r_im" "$SPEED_VS_IM" min)
v_mem=$(verdict "$(awk -v k="${peak_kb[zamo-batch]}" 'BEGIN { print k * 1024 / 1e6 }')" "$MEMORY_LIMIT_MB" max)
for b in "${broken[@]}"; do
  case $b in zamo-batch*) v_vips="not met (broken output)" v_im=$v_vips v_mem=$v_vips ;; esac
done

cpu_model=$(awk -F': ' '/^model name/ { print $2; exit }' /proc/cpuinfo)
ram=$(awk '/^MemTotal/ { printf "%.1f GiB", $2 / 1048576 }' /proc/meminfo)
# shellcheck disable=SC1091
os=$(. /etc/os-release && echo "$PRETTY_NAME")
zamo_rev=$(git -C "$repo" rev-parse --short HEAD 2>/dev/null || echo unknown)
if [ -n "$(git -C "$repo" status --porcelain -- src 2>/dev/null)" ]; then zamo_rev="$zamo_rev (src/ with local changes)"; fi
build_type=$(sed -n 's/^CMAKE_BUILD_TYPE:[A-Z]*=//p' "$(dirname "$(dirname "$ZAMO_BATCH")")/CMakeCache.txt" 2>/dev/null || true)
gnu_time_version=$(dpkg-query -W -f='${Version}' time 2>/dev/null || echo unknown)
busy=$(awk -v l="${load_before%% *}" -v n="$(nproc)" 'BEGIN { print (l > n / 2) ? 1 : 0 }')

{
  echo "# Benchmark: zamo-batch beside vipsthumbnail, ImageMagick and GraphicsMagick"
  echo
  echo "Made by \`bench/run-bench.sh\` on $(date -u '+%Y-%m-%d %H:%M UTC')."
  echo
  echo "## Verdict"
  echo
  echo "| target | measured | result |"
  echo "| --- | --- | --- |"
  echo "| zamo-batch at least as fast as vipsthumbnail (baseline: $vips_best, the faster of its two ways) | ${r_vips}x | **$v_vips** |"
  echo "| zamo-batch at least ${SPEED_VS_IM%.0}x faster than ImageMagick | ${r_im}x | **$v_im** |"
  echo "| zamo-batch peak memory, $N workers, 24 MP pictures, under $MEMORY_LIMIT_MB MB | $zamo_mb MB | **$v_mem** |"
  echo
  echo "Speed ratios: the other tool's mean wall time over the whole corpus divided by zamo-batch's"
  echo "(above 1: zamo-batch is faster). zamo-batch was faster in $(rounds_won "$vips_best") against"
  echo "$vips_best and in $(rounds_won imagemagick) against ImageMagick. GraphicsMagick, for"
  echo "information: ${r_gm}x."
  if [ ${#broken[@]} -gt 0 ]; then
    echo
    list=$(printf '%s; ' "${broken[@]}")
    echo "**Output check failed for: ${list%; }.** Their numbers do not count."
  fi
  if [ "$busy" = 1 ]; then
    echo
    echo "**The machine was busy** (load average $load_before at the start, $load_after at the end, on"
    echo "$(nproc) cores): wall times are noisy. The commands took turns (see Results), so each met"
    echo "about the same load, and the CPU times below are less affected; still, re-run on a quiet"
    echo "machine before quoting these numbers."
  fi
  echo
  echo "## Machine"
  echo
  echo "- CPU: $cpu_model, $(nproc) cores"
  echo "- RAM: $ram"
  echo "- OS: $os, kernel $(uname -r)"
  echo "- load average (1, 5, 15 min): $load_before before the timed runs, $load_after after"
  echo "- zamo-batch: \`$ZAMO_BATCH\`, commit $zamo_rev, build type ${build_type:-unknown}"
  echo "- libvips / vipsthumbnail: $(vips --version)"
  echo "- ImageMagick: $("$IM_CONVERT" -version | head -1 | sed 's/^Version: //')"
  echo "- GraphicsMagick: $(gm -version | head -1)"
  echo "- hyperfine $(hyperfine --version | cut -d' ' -f2), GNU time $gnu_time_version"
  echo
  echo "## Corpus"
  echo
  echo "$((2 * COUNT)) JPEGs at quality 90 in \`bench/corpus/\` ($corpus_mb MB), made by the script from fractal"
  echo "colour fields, hard-edged shapes, texture and per-pixel grain (photo-like, not flat colour):"
  echo
  echo "- $COUNT of 12 MP: 4000x3000, $((COUNT / 5)) of them (every fifth) 3000x4000 portrait; mean $(mean_mb "${files12[@]}") MB a file"
  echo "- $COUNT of 24 MP: 6000x4000, $((COUNT / 5)) of them (every fifth) 4000x6000 portrait; mean $(mean_mb "${files24[@]}") MB a file"
  echo
  echo "## Job and commands"
  echo
  echo "500x500 centre crop (fill the square, cut the overhang equally on both sides), JPEG quality 80."
  echo "Every tool gets $N threads: zamo-batch as \`--jobs $N\`; the one-picture-per-process tools as"
  echo "$N processes at once (\`xargs -P $N\`) with their own threading at 1; vipsthumbnail also as one"
  echo "process over all pictures with \`VIPS_CONCURRENCY=$N\`. Job file:"
  echo
  echo '```ini'
  cat "$job"
  echo '```'
  echo
  echo "| name | command |"
  echo "| --- | --- |"
  for name in "${tools[@]}"; do echo "| $name | \`$(show_cmd "$name")\` |"; done
  echo
  echo "The commands exactly as timed are in \`bench/out/logs/round-*.txt\`. The ImageMagick and"
  echo "GraphicsMagick ones run each picture through \`sh -c\` to name its output (about a millisecond"
  echo "a picture, far below their time a picture)."
  echo
  echo "## Results"
  echo
  echo "Time: all $((2 * COUNT)) pictures, $RUNS rounds; each round runs every command once under hyperfine,"
  echo "starting with a different command each round ($WARMUP warm-up run of each before the first)."
  echo "Wall time: mean ± standard deviation over the rounds, and the fastest and slowest round."
  echo "CPU: user + system time of the command and its children, mean. Peak memory: the largest"
  echo "maximum RSS of any one process (GNU \`time -v\`) over the $COUNT pictures of 24 MP; for zamo-batch"
  echo "and vipsthumbnail-single that one process is the whole run."
  echo
  echo "| name | wall (s) | fastest–slowest (s) | pictures/s | wall vs zamo-batch | CPU (s) | CPU vs zamo-batch | peak memory (MB) | outputs all 500x500 |"
  echo "| --- | --- | --- | --- | --- | --- | --- | --- | --- |"
  for name in "${tools[@]}"; do
    ok=yes
    for b in "${broken[@]}"; do [[ $b == "$name"* ]] && ok="**no**"; done
    rate=$(awk -v n=$((2 * COUNT)) -v s="${mean[$name]}" 'BEGIN { printf "%.1f", n / s }')
    echo "| $name | $(secs "${mean[$name]}") ± $(secs "${stddev[$name]}") | $(secs "${tmin[$name]}")–$(secs "${tmax[$name]}") | $rate | $(ratio "${mean[$name]}" "${mean[zamo-batch]}")x | $(secs "${cputime[$name]}") | $(ratio "${cputime[$name]}" "${cputime[zamo-batch]}")x | $(mb "${peak_kb[$name]}") | $ok |"
  done
  echo
  echo "\"vs zamo-batch\": that tool's time divided by zamo-batch's. MB = 10^6 bytes."
} >"$RESULTS"

say "wrote $RESULTS"
sed -n '/## Verdict/,/^## Machine/p' "$RESULTS" | sed '$d' >&2
[ ${#broken[@]} -eq 0 ] || die "some outputs were wrong: ${broken[*]}"
