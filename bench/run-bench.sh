#!/usr/bin/env bash
# Times zamo-batch beside the tools a user would pick instead, on camera-sized
# photos, checks every output, and writes bench/RESULTS.md. Five sections:
#
#   --compare    500x500 centre crop, JPEG quality 80: zamo-batch beside
#                vipsthumbnail, ImageMagick and GraphicsMagick, with peak memory
#   --blur       FastBlur on a 12 MP picture at radius 1, 20 and 500 (blur_bench)
#   --full-job   500x500 centre crop, border frame, image watermark at 80 %,
#                Chinese and Latin text watermark, JPEG quality 80: zamo-batch
#                beside a vips command-line pipeline and one ImageMagick command
#                a picture, and beside zamo-batch on the bare 500x500 job
#   --window     a run of WINDOW_COUNT pictures started from the main window
#                (window_run_bench) beside zamo-batch on the same job and list
#   --upload     the bare 500x500 job with zamo-batch --upload to an FTP server on
#                127.0.0.1 (tests/support/ftp_server.py), beside the job without
#                upload and the job followed by curl -T or lftp mput of the outputs
#
#   bench/run-bench.sh                     every section, in the order above
#   bench/run-bench.sh --full-job --window only those sections (flags combine)
#   bench/run-bench.sh --corpus-only       only make (or top up) the corpus
#
# Each section rewrites its own part of the report and keeps the others' parts.
#
# Settings, all from the environment:
#   ZAMO_BATCH      the zamo-batch to measure (default: build/bin/zamo-batch under the repo)
#   BLUR_BENCH      blur_bench (default: bench/blur_bench in the build folder of ZAMO_BATCH)
#   WINDOW_BENCH    window_run_bench (default: bench/window_run_bench in that build folder)
#   BENCH_COUNT     pictures of each size, 12 MP and 24 MP (default 20)
#   BENCH_THREADS   threads for every tool (default: the number of cores)
#   BENCH_RUNS      timed runs of each command (default 3), after BENCH_WARMUP (default 1)
#   BLUR_REPS       repetitions of each blur measurement (default 5)
#   WINDOW_COUNT    pictures in the window's run (default 200), WINDOW_RUNS rounds (default 4,
#                   half of them starting with the window)
#   BENCH_FRAME     border frame for the full job, a 500x500 RGBA PNG (default: the first
#                   such PNG in data/bk/, else one the script draws into bench/out/layers/)
#   BENCH_LOGO      image watermark, an RGBA PNG (default: the first PNG in data/sy/, else
#                   one the script draws)
#   BENCH_FONT      font family of the text watermark (default WenQuanYi Micro Hei)
#   IM_CONVERT      ImageMagick's convert (default: convert-im6.q16 if present, else convert)
#   BENCH_RESULTS   where the report goes (default bench/RESULTS.md)
#   FTP_PYTHON      the Python with pyftpdlib that serves FTP for --upload (default
#                   /usr/bin/python3, Debian's, where python3-pyftpdlib goes)
#
# Needs hyperfine, vips, vipsheader, vipsthumbnail, convert, gm, fc-match and GNU
# time (/usr/bin/time), and for --upload curl, lftp and python3-pyftpdlib, all
# installed by scripts/install-deps.sh. The corpus is
# made once in bench/corpus/ and reused; outputs and logs go to bench/out/.
set -euo pipefail

here=$(cd "$(dirname "$0")" && pwd)
repo=$(dirname "$here")
ZAMO_BATCH=${ZAMO_BATCH:-$repo/build/bin/zamo-batch}
build_dir=$(dirname "$(dirname "$ZAMO_BATCH")")
BLUR_BENCH=${BLUR_BENCH:-$build_dir/bench/blur_bench}
WINDOW_BENCH=${WINDOW_BENCH:-$build_dir/bench/window_run_bench}
COUNT=${BENCH_COUNT:-20}
THREADS=${BENCH_THREADS:-$(nproc)}
RUNS=${BENCH_RUNS:-3}
WARMUP=${BENCH_WARMUP:-1}
BLUR_REPS=${BLUR_REPS:-5}
WINDOW_COUNT=${WINDOW_COUNT:-200}
WINDOW_RUNS=${WINDOW_RUNS:-4}
FONT_FAMILY=${BENCH_FONT:-WenQuanYi Micro Hei}
IM_CONVERT=${IM_CONVERT:-$(command -v convert-im6.q16 || command -v convert || true)}
RESULTS=${BENCH_RESULTS:-$here/RESULTS.md}
FTP_PYTHON=${FTP_PYTHON:-/usr/bin/python3}
GNU_TIME=/usr/bin/time

corpus=$here/corpus
out=$here/out
logs=$out/logs

# Targets.
SPEED_VS_VIPS=1.0     # zamo-batch at least as fast as vipsthumbnail
SPEED_VS_IM=5.0       # zamo-batch at least 5x faster than ImageMagick
MEMORY_LIMIT_MB=300   # peak RSS, 2 workers, 24 MP pictures (MB = 10^6 bytes)
BLUR_SAME=1.25        # slowest radius at most 1.25x the fastest: "about the same cost"
FULL_VS_IM=3.0        # full job: zamo-batch at least 3x faster than ImageMagick
FULL_VS_BARE=1.5      # full job at most 1.5x the time of the bare 500x500 job
WINDOW_ADDED=5        # the window's run at most 5 % slower than zamo-batch's

say() { printf '==> %s\n' "$*" >&2; }
die() { printf 'run-bench: %s\n' "$*" >&2; exit 1; }

sections=()
corpus_only=0
for arg in "$@"; do
  case $arg in
    --compare | --blur | --full-job | --window | --upload) sections+=("${arg#--}") ;;
    --corpus-only) corpus_only=1 ;;
    -h | --help) sed -n '2,/^set -euo/p' "$0" | sed '$d; s/^# \{0,1\}//'; exit 0 ;;
    *) die "unknown argument $arg (see --help)" ;;
  esac
done
[ ${#sections[@]} -gt 0 ] || sections=(compare blur full-job window upload)
wants() { local s; for s in "${sections[@]}"; do [ "$s" = "$1" ] && return 0; done; return 1; }

for tool in hyperfine vips vipsheader vipsthumbnail gm fc-match; do
  command -v "$tool" >/dev/null || die "$tool is missing: run scripts/install-deps.sh"
done
[ -n "$IM_CONVERT" ] || die "ImageMagick's convert is missing: run scripts/install-deps.sh"
[ -x "$GNU_TIME" ] || die "GNU time ($GNU_TIME) is missing: run scripts/install-deps.sh"
[[ $COUNT =~ ^[1-9][0-9]*$ ]] || die "BENCH_COUNT must be a positive number"
[[ $THREADS =~ ^[1-9][0-9]*$ ]] || die "BENCH_THREADS must be a positive number"
[[ $WINDOW_COUNT =~ ^[1-9][0-9]*$ ]] || die "WINDOW_COUNT must be a positive number"
if [ $corpus_only = 0 ]; then
  [ -x "$ZAMO_BATCH" ] || die "no zamo-batch at $ZAMO_BATCH (build it, or set ZAMO_BATCH)"
  if wants blur; then [ -x "$BLUR_BENCH" ] || die "no blur_bench at $BLUR_BENCH (build it, or set BLUR_BENCH)"; fi
  if wants window; then [ -x "$WINDOW_BENCH" ] || die "no window_run_bench at $WINDOW_BENCH (build it, or set WINDOW_BENCH)"; fi
  if wants upload; then
    for tool in curl lftp; do
      command -v "$tool" >/dev/null || die "$tool is missing: run scripts/install-deps.sh"
    done
    "$FTP_PYTHON" -c 'import pyftpdlib' 2>/dev/null ||
      die "$FTP_PYTHON has no pyftpdlib: run scripts/install-deps.sh (or set FTP_PYTHON)"
  fi
fi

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
[ $corpus_only = 0 ] || exit 0
mapfile -t files12 < <(corpus_files 12)
mapfile -t files24 < <(corpus_files 24)
files_all=("${files12[@]}" "${files24[@]}")
printf '%s\n' "${files_all[@]}" >"$out/list-all.txt"
corpus_mb=$(du -cb "${files_all[@]}" | awk 'END { printf "%.0f", $1 / 1e6 }')
mean_mb() { du -cb "$@" | awk -v n=$# 'END { printf "%.1f", $1 / n / 1e6 }'; }

# ---------------------------------------------------------------------------
# The report: one part a section, between marker lines, in a fixed order. A
# section that runs replaces its own part; the others stay as they were. A
# report without markers (from before the sections) is the compare part. The
# notes part is written by hand (profiles, where the time goes) and kept.
# ---------------------------------------------------------------------------
section_order=(compare blur full-job window upload notes)

section_part() {  # name -> that part of the report, without its markers
  [ -f "$RESULTS" ] || return 0
  if ! grep -q '^<!-- section: ' "$RESULTS"; then
    [ "$1" = compare ] && cat "$RESULTS"
    return 0
  fi
  awk -v n="$1" '$0 == "<!-- section: " n " -->" { on = 1; next }
                 $0 == "<!-- end of section: " n " -->" { on = 0 } on' "$RESULTS"
}

write_section() {  # name file -> the report with that part replaced by the file
  local name=$1 part=$2 s tmp
  tmp=$(mktemp "$RESULTS.XXXXXX")
  {
    for s in "${section_order[@]}"; do
      if [ "$s" = "$name" ]; then
        printf '<!-- section: %s -->\n' "$s"
        cat "$part"
        printf '<!-- end of section: %s -->\n' "$s"
      elif [ -n "$(section_part "$s")" ]; then
        printf '<!-- section: %s -->\n' "$s"
        section_part "$s"
        printf '<!-- end of section: %s -->\n' "$s"
      fi
    done
  } >"$tmp"
  mv "$tmp" "$RESULTS"
  say "wrote the $name part of $RESULTS"
}

# ---------------------------------------------------------------------------
# The jobs and the commands. Every command reads a list file and writes into
# one output folder, which is emptied before each run.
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
# The full job (job_full, the layers and the two other tools' scripts) is made
# by prepare_full_job when that section runs.
job_full=$out/job-500-full-q80.ini
full_vips=$out/full-job-vips.sh
full_im=$out/full-job-imagemagick.sh

q() { printf '%q' "$1"; }
N=$THREADS

# name -> command over the list file $1 writing into the folder $2
cmd_for() {
  local name=$1 list=$2 dest=$3
  case $name in
    zamo-batch | zamo-batch-bare)
      printf 'xargs -d %q -a %s %s --job %s --out %s --jobs %d --quiet' '\n' "$(q "$list")" \
        "$(q "$ZAMO_BATCH")" "$(q "$job")" "$(q "$dest")" "$N" ;;
    zamo-batch-full)
      printf 'xargs -d %q -a %s %s --job %s --out %s --jobs %d --quiet' '\n' "$(q "$list")" \
        "$(q "$ZAMO_BATCH")" "$(q "$job_full")" "$(q "$dest")" "$N" ;;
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
    vips-cli-full)
      printf 'VIPS_CONCURRENCY=1 xargs -d %q -a %s -P %d -n 1 sh %s %s' \
        '\n' "$(q "$list")" "$N" "$(q "$full_vips")" "$(q "$dest")" ;;
    imagemagick-full)
      printf 'MAGICK_THREAD_LIMIT=1 OMP_NUM_THREADS=1 xargs -d %q -a %s -P %d -n 1 sh %s %s' \
        '\n' "$(q "$list")" "$N" "$(q "$full_im")" "$(q "$dest")" ;;
    # The upload section's (ftp_url, ftp_login and job_upload are set there).
    zamo-batch-upload)
      printf 'xargs -d %q -a %s %s --job %s --out %s --jobs %d --upload --quiet' '\n' "$(q "$list")" \
        "$(q "$ZAMO_BATCH")" "$(q "$job_upload")" "$(q "$dest")" "$N" ;;
    zamo-batch-then-curl)
      # shellcheck disable=SC2016  # the $(...) is run by hyperfine's shell, after the job
      printf '%s && cd %s && curl -sS --user %s -T "{$(ls | paste -sd, -)}" %s' \
        "$(cmd_for zamo-batch-bare "$list" "$dest")" "$(q "$dest")" "$(q "$ftp_login")" "$(q "$ftp_url/curl/")" ;;
    zamo-batch-then-lftp)
      printf '%s && cd %s && lftp -u %s -e %s %s' \
        "$(cmd_for zamo-batch-bare "$list" "$dest")" "$(q "$dest")" "$(q "${ftp_login/:/,}")" \
        "$(q 'mput -O lftp *; quit')" "$(q "$ftp_url")" ;;
    curl-only)  # the outputs are copied into the folder beforehand
      # shellcheck disable=SC2016
      printf 'cd %s && curl -sS --user %s -T "{$(ls | paste -sd, -)}" %s' \
        "$(q "$dest")" "$(q "$ftp_login")" "$(q "$ftp_url/curl-only/")" ;;
    lftp-only)
      printf 'cd %s && lftp -u %s -e %s %s' \
        "$(q "$dest")" "$(q "${ftp_login/:/,}")" "$(q 'mput -O lftp-only *; quit')" "$(q "$ftp_url")" ;;
  esac
}

# The shown form of each command, for the report.
show_cmd() {
  case $1 in
    zamo-batch | zamo-batch-bare) echo "zamo-batch --job job.ini --out out/ --jobs $N --quiet FILES..." ;;
    zamo-batch-full) echo "zamo-batch --job job-full.ini --out out/ --jobs $N --quiet FILES..." ;;
    vipsthumbnail-xargs) echo "VIPS_CONCURRENCY=1 xargs -P $N -n 1 vipsthumbnail --size 500x500 --smartcrop centre -o 'out/%s.jpg[Q=80,strip]' < files" ;;
    vipsthumbnail-single) echo "VIPS_CONCURRENCY=$N vipsthumbnail --size 500x500 --smartcrop centre -o 'out/%s.jpg[Q=80,strip]' FILES..." ;;
    imagemagick) echo "MAGICK_THREAD_LIMIT=1 OMP_NUM_THREADS=1 xargs -P $N -n 1: convert IN -limit thread 1 -resize 500x500^ -gravity center -extent 500x500 -quality 80 out/NAME" ;;
    graphicsmagick) echo "OMP_NUM_THREADS=1 xargs -P $N -n 1: gm convert IN -limit threads 1 -resize 500x500^ -gravity center -extent 500x500 -quality 80 out/NAME" ;;
    vips-cli-full) echo "VIPS_CONCURRENCY=1 xargs -P $N -n 1 sh full-job-vips.sh out/ < files" ;;
    imagemagick-full) echo "MAGICK_THREAD_LIMIT=1 OMP_NUM_THREADS=1 xargs -P $N -n 1 sh full-job-imagemagick.sh out/ < files" ;;
  esac
}

broken=()       # commands of the running section whose outputs were wrong
failures=()     # sections with wrong outputs, for the exit status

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
mark_broken() {  # name -> in the list of broken commands, once
  local b
  for b in "${broken[@]}"; do [ "$b" = "$1" ] && return 0; done
  broken+=("$1")
}
is_broken() {  # name -> whether any of its output checks failed
  local b
  for b in "${broken[@]}"; do [[ $b == "$1"* ]] && return 0; done
  return 1
}

ratio() { awk -v a="$1" -v b="$2" 'BEGIN { printf "%.2f", a / b }'; }
verdict() { awk -v v="$1" -v t="$2" -v dir="$3" 'BEGIN { ok = dir == "min" ? v >= t : v < t; print ok ? "met" : "not met" }'; }
mb() { awk -v k="$1" 'BEGIN { printf "%.0f", k * 1024 / 1e6 }'; }
secs() { awk -v s="$1" 'BEGIN { printf "%.2f", s }'; }
loadavg() { cut -d' ' -f1-3 /proc/loadavg; }

cpu_model=$(awk -F': ' '/^model name/ { print $2; exit }' /proc/cpuinfo)
ram=$(awk '/^MemTotal/ { printf "%.1f GiB", $2 / 1048576 }' /proc/meminfo)
# shellcheck disable=SC1091
os=$(. /etc/os-release && echo "$PRETTY_NAME")
zamo_rev=$(git -C "$repo" rev-parse --short HEAD 2>/dev/null || echo unknown)
if [ -n "$(git -C "$repo" status --porcelain -- src 2>/dev/null)" ]; then zamo_rev="$zamo_rev (src/ with local changes)"; fi
build_type=$(sed -n 's/^CMAKE_BUILD_TYPE:[A-Z]*=//p' "$build_dir/CMakeCache.txt" 2>/dev/null || true)
gnu_time_version=$(dpkg-query -W -f='${Version}' time 2>/dev/null || echo unknown)

# The machine in one line, for the sections after the first.
machine_line() {  # load-before load-after
  printf '%s, %d cores, %s RAM; %s, kernel %s; load average (1, 5, 15 min) %s before, %s after; zamo commit %s, build type %s; %s' \
    "$cpu_model" "$(nproc)" "$ram" "$os" "$(uname -r)" "$1" "$2" "$zamo_rev" "${build_type:-unknown}" "$(vips --version)"
}

# Other work on the machine during a section: the CPU time the whole machine
# was busy (/proc/stat) minus the CPU time of this script's own children (bash's
# "times", which counts every finished descendant), over the wall time. The
# load average cannot tell: it counts the benchmark's own processes too.
# cpu_mark and cpu_others run in this shell (never in $(...), where "times"
# would see a fresh subshell).
clk_tck=$(getconf CLK_TCK)
cpu_sample() {  # -> sets sample_wall, sample_busy, sample_own (seconds)
  local f=$logs/.times
  times >"$f"
  sample_own=$(awk 'function s(x) { sub(/s$/, "", x); split(x, p, "m"); return p[1] * 60 + p[2] }
    NR == 2 { printf "%.2f", s($1) + s($2) }' "$f")
  sample_busy=$(awk -v hz="$clk_tck" '/^cpu / { printf "%.2f", ($2 + $3 + $4 + $7 + $8 + $9) / hz }' /proc/stat)
  sample_wall=$EPOCHREALTIME
}
cpu_mark() {
  cpu_sample
  mark_wall=$sample_wall mark_busy=$sample_busy mark_own=$sample_own
}
cpu_others() {  # -> sets others: the cores other work kept busy on average since cpu_mark
  cpu_sample
  others=$(awk -v b="$sample_busy" -v b0="$mark_busy" -v o="$sample_own" -v o0="$mark_own" \
    -v w="$sample_wall" -v w0="$mark_wall" 'BEGIN { x = ((b - b0) - (o - o0)) / (w - w0); printf "%.2f", x < 0 ? 0 : x }')
}

busy_note() {  # others how-the-runs-were-spread
  echo
  echo "Other work on the machine kept $1 of its $(nproc) cores busy on average during this section"
  echo "(the machine's busy CPU time from \`/proc/stat\` minus the benchmark's own, over the wall time)."
  if awk -v x="$1" -v n="$(nproc)" 'BEGIN { exit !(x > 0.1 * n) }'; then
    echo "**The machine was busy**: wall times are noisy. $2 Re-run on a quiet machine before"
    echo "quoting these numbers."
  fi
}

# ---------------------------------------------------------------------------
# Timing in turns. Other work on the machine comes and goes, so the commands
# take turns: each round times every command once under hyperfine (the first
# round after BENCH_WARMUP runs of each), starting with a different one each
# round, and the statistics are taken over the rounds.
# ---------------------------------------------------------------------------
declare -A mean stddev tmin tmax cputime
# A section may add to a command's preparation (a shell command, run untimed
# before each of its runs) and to its output check (a function, given the name
# and the output folder, run after each round).
declare -A prepare_more check_more

time_rounds() {  # log-prefix list-file picture-count name...
  local prefix=$1 list=$2 count=$3
  shift 3
  local -a names=("$@") args
  local r j name dest warm
  rm -f "$logs/$prefix"-*.csv "$logs/$prefix"-*.txt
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
    hyperfine --style basic --warmup "$warm" --runs 1 --export-csv "$logs/$prefix-$r.csv" \
      "${args[@]}" >"$logs/$prefix-$r.txt" 2>&1 || { cat "$logs/$prefix-$r.txt" >&2; die "a command failed"; }
    for name in "${names[@]}"; do
      check_outputs "$name" "$out/time/$name" "$count" || true
      [ -z "${check_more[$name]:-}" ] || "${check_more[$name]}" "$name" "$out/time/$name" "$count" || true
    done
  done
  # command,mean,stddev,median,user,system,min,max (one run each) -> statistics
  for name in "${names[@]}"; do
    read -r "mean[$name]" "stddev[$name]" "tmin[$name]" "tmax[$name]" "cputime[$name]" < <(
      awk -F, -v n="$name" 'FNR > 1 && $1 == n {
          t[++k] = $2; s += $2; c += $5 + $6
          if (k == 1 || $2 < lo) lo = $2
          if (k == 1 || $2 > hi) hi = $2 }
        END { m = s / k; for (i = 1; i <= k; i++) v += (t[i] - m) ^ 2
              sd = k > 1 ? sqrt(v / (k - 1)) : 0
              printf "%.4f %.4f %.4f %.4f %.4f\n", m, sd, lo, hi, c / k }' \
        "$logs/$prefix"-*.csv)
  done
}

# Rounds in which command a beat command b outright.
rounds_won() {  # log-prefix a b
  local f won=0
  for f in "$logs/$1"-*.csv; do
    awk -F, -v a="$2" -v b="$3" '$1 == a { ta = $2 } $1 == b { tb = $2 } END { exit !(ta < tb) }' "$f" && won=$((won + 1))
  done
  echo "$won of $RUNS rounds"
}

# One row of a timing table: name, wall, range, pictures/s, wall and CPU against a base.
time_row() {  # name picture-count base-name
  local name=$1 n=$2 base=$3 ok=yes rate
  is_broken "$name" && ok="**no**"
  rate=$(awk -v n="$n" -v s="${mean[$name]}" 'BEGIN { printf "%.1f", n / s }')
  echo "| $name | $(secs "${mean[$name]}") ± $(secs "${stddev[$name]}") | $(secs "${tmin[$name]}")–$(secs "${tmax[$name]}") | $rate | $(ratio "${mean[$name]}" "${mean[$base]}")x | $(secs "${cputime[$name]}") | $(ratio "${cputime[$name]}" "${cputime[$base]}")x | $ok |"
}

# ===========================================================================
# Section compare: 500x500 centre crop, JPEG quality 80, beside vipsthumbnail,
# ImageMagick and GraphicsMagick; peak memory.
# ===========================================================================
section_compare() {
  local -a tools=(zamo-batch vipsthumbnail-xargs vipsthumbnail-single imagemagick graphicsmagick)
  local load_before load_after name dest mem b
  broken=()
  load_before=$(loadavg)
  cpu_mark
  time_rounds round "$out/list-all.txt" "${#files_all[@]}" "${tools[@]}"
  cpu_others
  load_after=$(loadavg)

  # Peak memory: the 24 MP pictures; the biggest single process of each command.
  local -A peak_kb
  local -a env_vars run
  local inner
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

  # Verdicts and the report.
  vips_best=vipsthumbnail-xargs
  if awk -v a="${mean[vipsthumbnail-single]}" -v b="${mean[vipsthumbnail-xargs]}" 'BEGIN { exit !(a < b) }'; then
    vips_best=vipsthumbnail-single
  fi

  r_vips=$(ratio "${mean[$vips_best]}" "${mean[zamo-batch]}")
  r_im=$(ratio "${mean[imagemagick]}" "${mean[zamo-batch]}")
  r_gm=$(ratio "${mean[graphicsmagick]}" "${mean[zamo-batch]}")
  zamo_mb=$(mb "${peak_kb[zamo-batch]}")
  v_vips=$(verdict "$r_vips" "$SPEED_VS_VIPS" min)
  v_im=$(verdict "$r_im" "$SPEED_VS_IM" min)
  v_mem=$(verdict "$(awk -v k="${peak_kb[zamo-batch]}" 'BEGIN { print k * 1024 / 1e6 }')" "$MEMORY_LIMIT_MB" max)
  for b in "${broken[@]}"; do
    case $b in zamo-batch*) v_vips="not met (broken output)" v_im=$v_vips v_mem=$v_vips ;; esac
  done

  busy=$(awk -v x="$others" -v n="$(nproc)" 'BEGIN { print (x > 0.1 * n) ? 1 : 0 }')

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
    echo "(above 1: zamo-batch is faster). zamo-batch was faster in $(rounds_won round zamo-batch "$vips_best") against"
    echo "$vips_best and in $(rounds_won round zamo-batch imagemagick) against ImageMagick. GraphicsMagick, for"
    echo "information: ${r_gm}x."
    if [ ${#broken[@]} -gt 0 ]; then
      echo
      list=$(printf '%s; ' "${broken[@]}")
      echo "**Output check failed for: ${list%; }.** Their numbers do not count."
    fi
    echo
    echo "Other work on the machine kept $others of its $(nproc) cores busy on average during the timed"
    echo "runs (the machine's busy CPU time from \`/proc/stat\` minus the benchmark's own, over the wall time)."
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
  } >"$logs/part-compare.md"

  write_section compare "$logs/part-compare.md"
  sed -n '/## Verdict/,/^## Machine/p' "$logs/part-compare.md" | sed '$d' >&2
  if [ ${#broken[@]} -gt 0 ]; then
    say "some outputs were wrong: ${broken[*]}"
    failures+=(compare)
  fi
}

# ===========================================================================
# Section blur: FastBlur on a 12 MP picture at radius 1, 20 and 500 (the
# largest), 32-bit and 8-bit grey, under Google Benchmark.
# ===========================================================================
section_blur() {
  local load_before load_after csv=$logs/blur.csv table=$logs/blur-table.txt
  local kind spread_cpu spread_wall v_blur worst=0 bench radius wall cpu sd mps vs
  say "FastBlur on 12 MP at radius 1, 20 and 500: $BLUR_REPS repetitions each, in random order"
  load_before=$(loadavg)
  cpu_mark
  "$BLUR_BENCH" --benchmark_repetitions="$BLUR_REPS" --benchmark_enable_random_interleaving=true \
    --benchmark_out="$csv" --benchmark_out_format=csv >"$logs/blur.txt" 2>&1 ||
    { cat "$logs/blur.txt" >&2; die "blur_bench failed"; }
  cpu_others
  load_after=$(loadavg)

  # CSV rows "BM_FastBlur32/20/real_time_median",reps,real,cpu,ms,... -> one line a
  # picture kind and radius: kind radius median-wall median-cpu cpu-stddev.
  awk -F, '$1 ~ /^"BM_/ {
      gsub(/"/, "", $1); split($1, p, "/")
      key = p[1] " " p[2]
      if (!(key in seen)) { seen[key] = 1; order[++n] = key }
      if (p[3] ~ /_median$/) { wall[key] = $3; cpu[key] = $4 }
      if (p[3] ~ /_stddev$/) sd[key] = $4 }
    END { for (i = 1; i <= n; i++) { k = order[i]; print k, wall[k], cpu[k], sd[k] } }' "$csv" |
    sort -k1,1 -k2,2n >"$table"
  [ -s "$table" ] || die "no blur results in $csv"

  kind_name() {
    case $1 in
      BM_FastBlur32) echo "32-bit" ;;
      BM_FastBlurGrey) echo "8-bit grey" ;;
      *) echo "$1" ;;
    esac
  }
  # The slowest radius over the fastest, by median CPU time and by median wall
  # time, for each picture kind; the verdict goes by the CPU time (the code runs
  # on one thread, so its CPU time is its work, whatever else the machine does).
  spread() {  # kind column -> slowest / fastest
    awk -v k="$1" -v c="$2" '$1 == k { if (!n++ || $c < lo) lo = $c; if ($c > hi) hi = $c }
      END { printf "%.2f", hi / lo }' "$table"
  }
  local -a kinds
  mapfile -t kinds < <(cut -d' ' -f1 "$table" | sort -u)
  for kind in "${kinds[@]}"; do
    spread_cpu=$(spread "$kind" 4)
    worst=$(awk -v a="$worst" -v b="$spread_cpu" 'BEGIN { print (b > a) ? b : a }')
  done
  if awk -v w="$worst" -v t="$BLUR_SAME" 'BEGIN { exit !(w <= t) }'; then
    v_blur="met: about the same cost at every radius"
  else
    v_blur="not met: the cost changes with the radius"
  fi

  {
    echo "## FastBlur: cost by radius"
    echo
    echo "Made by \`bench/run-bench.sh --blur\` on $(date -u '+%Y-%m-%d %H:%M UTC'). \`blur_bench\`"
    echo "(\`bench/blur_bench.cpp\`, Google Benchmark) blurs a 4000x3000 (12 MP) noise picture in"
    echo "memory with \`Cimage::FastBlur\` at radius 1, 20 and 500 (the largest the engine takes),"
    echo "32-bit and 8-bit grey, each blur blurring the previous result again."
    echo
    echo "### Verdict"
    echo
    echo "| target | measured | result |"
    echo "| --- | --- | --- |"
    echo "| the same cost at every radius (slowest radius at most ${BLUR_SAME}x the fastest, median CPU time) | ${worst}x | **$v_blur** |"
    busy_note "$others" "The repetitions of all radii ran interleaved, so each met about the
same load, and the CPU time of this one-thread code is less affected."
    echo
    echo "### Machine and command"
    echo
    echo "- $(machine_line "$load_before" "$load_after")"
    echo "- Google Benchmark $(dpkg-query -W -f='${Version}' libbenchmark-dev 2>/dev/null || echo unknown)"
    echo
    echo '```sh'
    echo "blur_bench --benchmark_repetitions=$BLUR_REPS --benchmark_enable_random_interleaving=true"
    echo '```'
    if grep -q 'Library was built as DEBUG' "$logs/blur.txt"; then
      echo
      echo "Google Benchmark warns \"Library was built as DEBUG\": that is Debian's build of the benchmark"
      echo "library itself, not of Zamo (built ${build_type:-unknown}); the blur runs outside its timing code."
    fi
    echo
    echo "### Results"
    echo
    echo "Median of $BLUR_REPS repetitions (each the mean of as many blurs as fit in Google Benchmark's"
    echo "minimum time), wall and CPU time of one blur; the repetitions of all rows ran interleaved in"
    echo "random order. Megapixels/s by CPU time."
    echo
    echo "| picture | radius | wall (ms) | CPU (ms) | CPU std. dev. (ms) | megapixels/s | CPU vs radius 1 |"
    echo "| --- | --- | --- | --- | --- | --- | --- |"
    # shellcheck disable=SC2094  # the table is only read
    while read -r bench radius wall cpu sd; do
      kind=$(kind_name "$bench")
      mps=$(awk -v c="$cpu" 'BEGIN { printf "%.0f", 12 / (c / 1000) }')
      vs=$(awk -v b="$bench" -v c="$cpu" '$1 == b && $2 == 1 { printf "%.2fx", c / $4 }' "$table")
      printf '| %s | %s | %.1f | %.1f | %.1f | %s | %s |\n' "$kind" "$radius" "$wall" "$cpu" "$sd" "$mps" "${vs:-–}"
    done <"$table"
    echo
    for kind in "${kinds[@]}"; do
      spread_cpu=$(spread "$kind" 4)
      spread_wall=$(spread "$kind" 3)
      echo "- $(kind_name "$kind"): slowest radius ${spread_cpu}x the fastest by CPU time, ${spread_wall}x by wall time."
    done
    echo
    echo "The full output is in \`bench/out/logs/blur.txt\` and \`blur.csv\`."
  } >"$logs/part-blur.md"
  write_section blur "$logs/part-blur.md"
  say "blur: slowest radius ${worst}x the fastest (CPU time): $v_blur"
}

# ===========================================================================
# Section full-job: 500x500 centre crop, border frame, image watermark at 80 %
# bottom-right, text watermark bottom-left, JPEG quality 80; zamo-batch beside
# a vips command-line pipeline and one ImageMagick command a picture, and
# beside zamo-batch on the bare 500x500 job.
# ===========================================================================
TEXT='小店 SHOP'   # the text watermark: Chinese and Latin
TEXT_PT=14
TEXT_COLOUR='#FFFFFF'
LOGO_OPACITY=80

sq() { printf "'%s'" "${1//\'/\'\\\'\'}"; }  # single-quoted for sh
layer_is() {  # file bands [WxH] -> whether the PNG has that many bands (and that size)
  local f=$1
  [ -f "$f" ] && [ "$(vipsheader -f bands "$f" 2>/dev/null)" = "$2" ] || return 1
  [ -z "${3:-}" ] || [ "$(vipsheader -f width "$f")x$(vipsheader -f height "$f")" = "$3" ]
}

# A 500x500 frame: a 30-pixel band of one colour, transparent inside.
draw_frame() {  # file
  local t
  t=$(mktemp -d "${TMPDIR:-/tmp}/zamo-bench-frame.XXXXXX")
  vips black "$t/hole.v" 440 440
  vips embed "$t/hole.v" "$t/alpha.v" 30 30 500 500 --extend white
  vips black "$t/black.v" 500 500 --bands 3
  vips linear "$t/black.v" "$t/colour.v" "0 0 0" "150 110 60" --uchar
  vips bandjoin "$t/colour.v $t/alpha.v" "$t/rgba.v"
  vips copy "$t/rgba.v" "$1" --interpretation srgb
  rm -rf "$t"
}

# A 240x80 logo: white letters on a half-transparent dark plate.
draw_logo() {  # file
  local t
  t=$(mktemp -d "${TMPDIR:-/tmp}/zamo-bench-logo.XXXXXX")
  vips text "$t/t.v" ZAMO --font "DejaVu Sans Bold 40" --dpi 72 --width 230
  vips gravity "$t/t.v" "$t/m.v" centre 240 80
  vips linear "$t/m.v" "$t/a.v" 0.6 102 --uchar
  vips bandjoin "$t/m.v $t/m.v $t/m.v $t/a.v" "$t/rgba.v"
  vips copy "$t/rgba.v" "$1" --interpretation srgb
  rm -rf "$t"
}

# Sets frame, frame_from, logo, logo_from, font_file, and writes the job file
# and the two other tools' scripts.
prepare_full_job() {
  local layers=$out/layers f lw lh th px
  mkdir -p "$layers"
  frame=${BENCH_FRAME:-} frame_from="BENCH_FRAME"
  if [ -z "$frame" ]; then
    for f in "$repo"/data/bk/*.png; do
      if layer_is "$f" 4 500x500; then frame=$f frame_from="data/bk/${f##*/}, the first 500x500 RGBA PNG there"; break; fi
    done
  fi
  if [ -z "$frame" ]; then
    frame=$layers/frame.png frame_from="drawn by the script (data/bk/ has no 500x500 RGBA PNG)"
    draw_frame "$frame"
  fi
  layer_is "$frame" 4 500x500 || die "the frame $frame is not a 500x500 RGBA PNG"
  logo=${BENCH_LOGO:-} logo_from="BENCH_LOGO"
  if [ -z "$logo" ]; then
    for f in "$repo"/data/sy/*.png; do
      if layer_is "$f" 4; then logo=$f logo_from="data/sy/${f##*/}, the first RGBA PNG there"; break; fi
    done
  fi
  if [ -z "$logo" ]; then
    logo=$layers/logo.png logo_from="drawn by the script (data/sy/ has no RGBA PNG)"
    draw_logo "$logo"
  fi
  layer_is "$logo" 4 || die "the logo $logo is not an RGBA PNG"
  # Layers in use are copied, so that a later change in data/ cannot change a run.
  cp "$frame" "$layers/frame-in-use.png"
  cp "$logo" "$layers/logo-in-use.png"
  frame_size="$(vipsheader -f width "$frame")x$(vipsheader -f height "$frame")"
  frame=$layers/frame-in-use.png
  logo=$layers/logo-in-use.png
  lw=$(vipsheader -f width "$logo")
  lh=$(vipsheader -f height "$logo")
  logo_size="${lw}x$lh"
  font_file=$(fc-match -f '%{file}' "$FONT_FAMILY")
  [ -f "$font_file" ] || die "no font file for $FONT_FAMILY"
  # The text's height, for placing it 5 pixels above the bottom edge.
  vips text "$layers/text.v" "$TEXT" --font "$FONT_FAMILY $TEXT_PT" --dpi 96
  th=$(vipsheader -f height "$layers/text.v")
  px=$(awk -v p="$TEXT_PT" 'BEGIN { printf "%.3f", p * 96 / 72 }')

  cat >"$job_full" <<EOF
; 500x500 main picture, centre crop, border frame, image watermark at $LOGO_OPACITY %
; bottom-right, text watermark bottom-left, JPEG quality 80
[Job]
sizeMode=2
width=500
height=500
cropToFit=1
xCutMode=1
yCutMode=1
borderFile=$frame
imageWatermark=1
watermarkImage=$logo
watermarkOpacity=$LOGO_OPACITY
imagePosition=0
textWatermark=1
watermarkText=$TEXT
fontName=$FONT_FAMILY
textSize=$TEXT_PT
textColor=$TEXT_COLOUR
textPosition=1
outputFormat=JPG
jpegQuality=80
rename=0
saveErrorLog=0
EOF

  # shellcheck disable=SC2016  # the $ signs are the generated script's
  {
    echo '#!/bin/sh'
    echo '# The full job on one picture with the vips command-line tools:'
    echo '#   sh full-job-vips.sh OUTPUT-FOLDER PICTURE'
    echo '# Made by bench/run-bench.sh; the logo and the text are made again for every picture.'
    echo 'set -e'
    echo 't=$(mktemp -d "${TMPDIR:-/tmp}/zamo-bench-vips.XXXXXX")'
    echo "trap 'rm -rf \"\$t\"' EXIT"
    echo 'name=${2##*/}'
    echo 'name=${name%.*}'
    echo 'vipsthumbnail "$2" --size 500x500 --smartcrop centre -o "$t/fit.v"'
    echo "vips composite2 \"\$t/fit.v\" $(sq "$frame") \"\$t/framed.v\" over"
    echo "vips linear $(sq "$logo") \"\$t/logo.v\" '1 1 1 $(awk -v o=$LOGO_OPACITY 'BEGIN { print o / 100 }')' '0 0 0 0' --uchar"
    echo "vips composite2 \"\$t/framed.v\" \"\$t/logo.v\" \"\$t/marked.v\" over --x $((500 - lw - 5)) --y $((500 - lh - 5))"
    echo "vips text \"\$t/text.v\" $(sq "$TEXT") --font $(sq "$FONT_FAMILY $TEXT_PT") --dpi 96"
    echo "vips linear \"\$t/text.v\" \"\$t/ink.v\" '0 0 0 1' '$((16#${TEXT_COLOUR:1:2})) $((16#${TEXT_COLOUR:3:2})) $((16#${TEXT_COLOUR:5:2})) 0' --uchar"
    echo 'vips copy "$t/ink.v" "$t/ink-rgb.v" --interpretation srgb'
    echo "vips composite2 \"\$t/marked.v\" \"\$t/ink-rgb.v\" \"\$1/\$name.jpg[Q=80,strip]\" over --x 5 --y $((500 - th - 5))"
  } >"$full_vips"
  # shellcheck disable=SC2016
  {
    echo '#!/bin/sh'
    echo '# The full job on one picture with one ImageMagick command:'
    echo '#   sh full-job-imagemagick.sh OUTPUT-FOLDER PICTURE'
    echo '# Made by bench/run-bench.sh.'
    echo "exec $(sq "$IM_CONVERT") \"\$2\" -limit thread 1 -resize '500x500^' -gravity center -extent 500x500 \\"
    echo "  $(sq "$frame") -gravity northwest -composite \\"
    echo "  $(sq "$logo") -gravity southeast -geometry +5+5 -compose dissolve -define compose:args=$LOGO_OPACITY -composite -compose over \\"
    echo "  -font $(sq "$font_file") -pointsize $px -fill $(sq "$TEXT_COLOUR") -gravity southwest -annotate +5+5 $(sq "$TEXT") \\"
    echo '  -quality 80 "$1/${2##*/}"'
  } >"$full_im"
}

section_full_job() {
  local -a tools=(zamo-batch-full vips-cli-full imagemagick-full zamo-batch-bare)
  local load_before load_after r_im r_bare r_vips c_im c_bare v_im v_bare per_round peak name f
  broken=()
  prepare_full_job
  say "full job: frame $frame_size, logo $logo_size at $LOGO_OPACITY %, text '$TEXT' $TEXT_PT pt in $FONT_FAMILY"
  load_before=$(loadavg)
  cpu_mark
  time_rounds full-round "$out/list-all.txt" "${#files_all[@]}" "${tools[@]}"
  cpu_others
  load_after=$(loadavg)

  # Peak memory of zamo-batch on the full job, 24 MP pictures (for information).
  rm -rf "$out/memory/zamo-batch-full"
  "$GNU_TIME" -v -o "$logs/memory-zamo-batch-full.txt" "$ZAMO_BATCH" --job "$job_full" \
    --out "$out/memory/zamo-batch-full" --jobs "$N" --quiet "${files24[@]}" || die "zamo-batch failed on the full job"
  peak=$(awk -F': *' '/Maximum resident set size/ { print $2 }' "$logs/memory-zamo-batch-full.txt")
  check_outputs "zamo-batch-full (memory run)" "$out/memory/zamo-batch-full" "${#files24[@]}" || true

  # The first picture as each tool made it, side by side, for the eye.
  local -a sample=()
  for name in zamo-batch-full vips-cli-full imagemagick-full; do
    f=$(find "$out/time/$name" -maxdepth 1 -type f -iname "$(basename "${files_all[0]%.*}").jpg" | head -1)
    [ -n "$f" ] && sample+=("$f")
  done
  if [ ${#sample[@]} -eq 3 ]; then
    vips arrayjoin "${sample[*]}" "$out/full-job-side-by-side.jpg[Q=90]" --shim 10 --background 255 ||
      say "could not join the sample outputs"
  fi

  r_im=$(ratio "${mean[imagemagick-full]}" "${mean[zamo-batch-full]}")
  r_vips=$(ratio "${mean[vips-cli-full]}" "${mean[zamo-batch-full]}")
  r_bare=$(ratio "${mean[zamo-batch-full]}" "${mean[zamo-batch-bare]}")
  c_im=$(ratio "${cputime[imagemagick-full]}" "${cputime[zamo-batch-full]}")
  c_bare=$(ratio "${cputime[zamo-batch-full]}" "${cputime[zamo-batch-bare]}")
  v_im=$(verdict "$r_im" "$FULL_VS_IM" min)
  v_bare=$(awk -v v="$r_bare" -v t="$FULL_VS_BARE" 'BEGIN { print v <= t ? "met" : "not met" }')
  if is_broken zamo-batch-full || is_broken zamo-batch-bare; then
    v_im="not met (broken output)" v_bare=$v_im
  fi
  # zamo-batch full over bare in each round (both ran in the same round).
  per_round=$(for f in "$logs"/full-round-*.csv; do
      awk -F, '$1 == "zamo-batch-full" { a = $2 } $1 == "zamo-batch-bare" { b = $2 } END { printf "%.2fx ", a / b }' "$f"
    done)

  {
    echo "## Full job: zamo-batch beside the vips command-line tools and ImageMagick"
    echo
    echo "Made by \`bench/run-bench.sh --full-job\` on $(date -u '+%Y-%m-%d %H:%M UTC'), on the corpus above"
    echo "(all ${#files_all[@]} pictures, 12 and 24 MP)."
    echo
    echo "### Verdict"
    echo
    echo "| target | measured | result |"
    echo "| --- | --- | --- |"
    echo "| full job: zamo-batch at least ${FULL_VS_IM%.0}x faster than ImageMagick | ${r_im}x | **$v_im** |"
    echo "| zamo-batch: full job within ${FULL_VS_BARE}x the time of the bare 500x500 job | ${r_bare}x | **$v_bare** |"
    echo
    echo "Wall time over the whole corpus, mean over the rounds ($RUNS). zamo-batch was faster than ImageMagick in"
    echo "$(rounds_won full-round zamo-batch-full imagemagick-full) and faster than the vips pipeline in"
    echo "$(rounds_won full-round zamo-batch-full vips-cli-full) (the vips pipeline: ${r_vips}x zamo-batch's time)."
    echo "Full job over bare job in each round: ${per_round% }. By CPU time: ImageMagick ${c_im}x"
    echo "zamo-batch, full job ${c_bare}x the bare job."
    busy_note "$others" "The commands took turns, so each met about the same load, and the
CPU times are less affected."
    echo
    echo "### Machine"
    echo
    echo "- $(machine_line "$load_before" "$load_after")"
    echo "- ImageMagick: $("$IM_CONVERT" -version | head -1 | sed 's/^Version: //')"
    echo "- zamo-batch: \`$ZAMO_BATCH\`"
    echo
    echo "### Job and commands"
    echo
    echo "Every tool gets $N threads, as in the first section: zamo-batch as \`--jobs $N\`, the others"
    echo "as $N pictures at once (\`xargs -P $N\`) with their own threading at 1. Layers: border frame"
    echo "$frame_size ($frame_from), logo $logo_size ($logo_from) at $LOGO_OPACITY % 5 pixels from the"
    echo "bottom-right corner, text \"$TEXT\" at $TEXT_PT pt (96 dpi: $(awk -v p="$TEXT_PT" 'BEGIN { printf "%.1f", p * 96 / 72 }') px) in $FONT_FAMILY ($(basename "$font_file")),"
    echo "colour $TEXT_COLOUR, 5 pixels from the bottom-left corner. Copies of the two layers are kept in"
    echo "\`bench/out/layers/\`. The first picture as each tool made it, side by side:"
    echo "\`bench/out/full-job-side-by-side.jpg\` (zamo-batch, vips, ImageMagick)."
    echo
    echo "zamo-batch's job file (\`bench/out/job-500-full-q80.ini\`):"
    echo
    echo '```ini'
    sed "s|$out/|bench/out/|g" "$job_full"
    echo '```'
    echo
    echo "| name | command |"
    echo "| --- | --- |"
    for name in "${tools[@]}"; do echo "| $name | \`$(show_cmd "$name")\` |"; done
    echo
    echo "zamo-batch-bare is the 500x500 job of the first section. The vips pipeline, one shell script a"
    echo "picture (\`bench/out/full-job-vips.sh\`, 8 commands, each a process):"
    echo
    echo '```sh'
    sed -n '5,$p' "$full_vips" | sed "s|$out/|bench/out/|g"
    echo '```'
    echo
    echo "ImageMagick, one command a picture (\`bench/out/full-job-imagemagick.sh\`):"
    echo
    echo '```sh'
    sed -n '5,$p' "$full_im" | sed "s|$out/|bench/out/|g"
    echo '```'
    echo
    echo "### Results"
    echo
    echo "All ${#files_all[@]} pictures, $RUNS rounds under hyperfine, each command once a round, starting with"
    echo "a different one each round ($WARMUP warm-up run of each before the first). CPU: user + system"
    echo "time of the command and its children, mean."
    echo
    echo "| name | wall (s) | fastest–slowest (s) | pictures/s | wall vs zamo-batch-full | CPU (s) | CPU vs zamo-batch-full | outputs all 500x500 |"
    echo "| --- | --- | --- | --- | --- | --- | --- | --- |"
    for name in "${tools[@]}"; do time_row "$name" "${#files_all[@]}" zamo-batch-full; done
    echo
    echo "Peak memory of zamo-batch on the full job, $N workers, the $COUNT pictures of 24 MP: $(mb "$peak") MB"
    echo "(GNU \`time -v\`, one run). The commands exactly as timed are in \`bench/out/logs/full-round-*.txt\`."
  } >"$logs/part-full-job.md"
  write_section full-job "$logs/part-full-job.md"
  say "full job: ImageMagick / zamo-batch ${r_im}x ($v_im); full / bare ${r_bare}x ($v_bare)"
  if [ ${#broken[@]} -gt 0 ]; then
    say "some outputs were wrong: ${broken[*]}"
    failures+=(full-job)
  fi
}

# ===========================================================================
# Section window: WINDOW_COUNT camera-sized pictures run from the main window
# (window_run_bench, offscreen) beside zamo-batch with as many workers as the
# window uses, on the bare 500x500 job, taking turns.
# ===========================================================================
section_window() {
  local pics=$out/window-pictures list=$out/list-window.txt threads i r who
  local load_before load_after t0 t1
  local -a window_list
  broken=()
  threads=$(QT_QPA_PLATFORM=offscreen "$WINDOW_BENCH" --ideal-threads 2>/dev/null) ||
    die "window_run_bench --ideal-threads failed"

  # WINDOW_COUNT names, each a link to a corpus picture in turn.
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
    local dest=$out/window/zamo-batch
    rm -rf "$dest"
    t0=$EPOCHREALTIME
    "$GNU_TIME" -f '%e %U %S' -o "$logs/window-zamo-batch-$1.time" \
      "$ZAMO_BATCH" --job "$job" --out "$dest" --jobs "$threads" --quiet "${window_list[@]}" ||
      die "zamo-batch failed"
    t1=$EPOCHREALTIME
    awk -v a="$t0" -v b="$t1" 'BEGIN { printf "%.3f\n", b - a }' >"$logs/window-zamo-batch-$1.secs"
    check_outputs zamo-batch "$dest" "$WINDOW_COUNT" || true
  }

  rm -f "$logs"/window-*
  if ((WARMUP > 0)); then
    say "window section: warm-up run of zamo-batch over the ${#files_all[@]} corpus pictures"
    rm -rf "$out/window/warm-up"
    "$ZAMO_BATCH" --job "$job" --out "$out/window/warm-up" --jobs "$threads" --quiet "${files_all[@]}" ||
      die "zamo-batch failed"
  fi
  load_before=$(loadavg)
  cpu_mark
  for ((r = 1; r <= WINDOW_RUNS; r++)); do
    for who in window zamo-batch; do
      # Odd rounds start with the window, even ones with zamo-batch.
      if ((r % 2 == 0)); then [ $who = window ] && who=zamo-batch || who=window; fi
      say "window section, round $r of $WINDOW_RUNS: $who over $WINDOW_COUNT pictures"
      if [ $who = window ]; then run_window_once "$r"; else run_batch_once "$r"; fi
    done
  done
  cpu_others
  load_after=$(loadavg)

  # Statistics over the rounds: mean, standard deviation, fastest, slowest.
  stats_of() {  # who -> mean sd min max of the .secs files
    cat "$logs"/window-"$1"-*.secs | awk '{ t[++k] = $1; s += $1
        if (k == 1 || $1 < lo) lo = $1
        if (k == 1 || $1 > hi) hi = $1 }
      END { m = s / k; for (i = 1; i <= k; i++) v += (t[i] - m) ^ 2
            printf "%.3f %.3f %.3f %.3f\n", m, (k > 1 ? sqrt(v / (k - 1)) : 0), lo, hi }'
  }
  cpu_of() {  # who -> mean user + system seconds of the whole process
    cat "$logs"/window-"$1"-*.time | awk '{ s += $2 + $3; k++ } END { printf "%.2f", s / k }'
  }
  proc_of() {  # who -> mean wall seconds of the whole process
    cat "$logs"/window-"$1"-*.time | awk '{ s += $1; k++ } END { printf "%.2f", s / k }'
  }
  local w_mean w_sd w_min w_max b_mean b_sd b_min b_max added v_window per_round questions
  read -r w_mean w_sd w_min w_max < <(stats_of window)
  read -r b_mean b_sd b_min b_max < <(stats_of zamo-batch)
  added=$(awk -v w="$w_mean" -v b="$b_mean" 'BEGIN { printf "%+.1f", (w / b - 1) * 100 }')
  v_window=$(awk -v a="$added" -v t="$WINDOW_ADDED" 'BEGIN { print a < t ? "met" : "not met" }')
  if is_broken window || is_broken zamo-batch; then v_window="not met (broken output)"; fi
  per_round=$(for ((r = 1; r <= WINDOW_RUNS; r++)); do
      awk -v w="$(cat "$logs/window-window-$r.secs")" -v b="$(cat "$logs/window-zamo-batch-$r.secs")" \
        'BEGIN { printf "%+.1f %% ", (w / b - 1) * 100 }'
    done)
  questions=$(sed -n 's/.* \([0-9]*\) question(s) answered.*/\1/p' "$logs"/window-window-*.err | sort -u | paste -sd/)

  {
    echo "## Run from the window beside zamo-batch"
    echo
    echo "Made by \`bench/run-bench.sh --window\` on $(date -u '+%Y-%m-%d %H:%M UTC')."
    echo
    echo "### Verdict"
    echo
    echo "| target | measured | result |"
    echo "| --- | --- | --- |"
    echo "| the window's run at most ${WINDOW_ADDED} % slower than zamo-batch's ($WINDOW_COUNT pictures, $threads workers) | ${added} % | **$v_window** |"
    echo
    echo "Added time: the window's mean run time over zamo-batch's, minus 1. In each round (the two"
    echo "ran one after the other): ${per_round% }."
    busy_note "$others" "The two took turns, so each met about the same load; the added time of
single rounds swings with it, the mean over the rounds less."
    echo
    echo "### Machine"
    echo
    echo "- $(machine_line "$load_before" "$load_after")"
    echo "- zamo-batch: \`$ZAMO_BATCH\`; window: \`$WINDOW_BENCH\`, Qt $(qtpaths6 --qt-version 2>/dev/null || echo 6), platform offscreen"
    echo
    echo "### Pictures, job and commands"
    echo
    echo "$WINDOW_COUNT pictures: \`bench/out/window-pictures/w001.jpg\` … \`w$(printf '%03d' "$WINDOW_COUNT").jpg\`, links to the"
    echo "${#files_all[@]} corpus pictures in turn (12 and 24 MP; each read about $(((WINDOW_COUNT + ${#files_all[@]} / 2) / ${#files_all[@]})) times a run, from"
    echo "the page cache). The job: the bare 500x500 job of the first section."
    echo
    echo '```sh'
    echo "QT_QPA_PLATFORM=offscreen window_run_bench --job job.ini --out out/ --list list.txt"
    echo "zamo-batch --job job.ini --out out/ --jobs $threads --quiet FILES..."
    echo '```'
    echo
    echo "\`window_run_bench\` (\`bench/window_run_bench.cpp\`) makes the main window as the program does"
    echo "(engine started as the window program starts it, font aliases loaded), on a"
    echo "fresh settings file (no file manager at the end, no error log, no update check), loads the job"
    echo "file through the window, sets the output folder, puts the pictures in the list, waits for the"
    echo "live preview of the selected picture, then times from \`StartRun()\` to \`runFinished\`. The"
    echo "question whether to minimise (over 100 pictures) is answered No by a 5 ms poll, inside the"
    echo "timed span (questions answered in each run: ${questions:-none}). The window uses \`QThread::idealThreadCount()\` = $threads"
    echo "workers; zamo-batch gets \`--jobs $threads\`. zamo-batch's time is its whole process (start-up included)."
    echo "Odd rounds ran the window first, even rounds zamo-batch first."
    echo
    echo "### Results"
    echo
    echo "$WINDOW_RUNS rounds. Run time: mean ± standard deviation, fastest–slowest. Whole process:"
    echo "GNU \`time\`, mean wall and user + system time (for the window this includes making the window,"
    echo "loading the job and the preview of the selected picture)."
    echo
    echo "| name | run (s) | fastest–slowest (s) | pictures/s | whole process wall (s) | whole process CPU (s) | outputs all 500x500 |"
    echo "| --- | --- | --- | --- | --- | --- | --- |"
    for who in window zamo-batch; do
      local m s lo hi ok=yes
      if [ $who = window ]; then m=$w_mean s=$w_sd lo=$w_min hi=$w_max; else m=$b_mean s=$b_sd lo=$b_min hi=$b_max; fi
      is_broken "$who" && ok="**no**"
      echo "| $who | $(secs "$m") ± $(secs "$s") | $(secs "$lo")–$(secs "$hi") | $(awk -v n="$WINDOW_COUNT" -v s="$m" 'BEGIN { printf "%.1f", n / s }') | $(proc_of $who) | $(cpu_of $who) | $ok |"
    done
    echo
    echo "Each run's numbers are in \`bench/out/logs/window-*\`."
  } >"$logs/part-window.md"
  write_section window "$logs/part-window.md"
  say "window: ${added} % beside zamo-batch ($v_window)"
  if [ ${#broken[@]} -gt 0 ]; then
    say "some outputs were wrong: ${broken[*]}"
    failures+=(window)
  fi
}

# ===========================================================================
# Section upload: the bare 500x500 job with zamo-batch --upload, each picture
# sent by FTP from the worker that made it while the others keep working,
# beside the job without upload and beside the job followed by one upload
# command over the outputs (curl -T, lftp mput), all to a pyftpdlib server on
# 127.0.0.1.
# ===========================================================================
FTP_USER=zamo
FTP_PASSWORD='bench-pw'

ftp_pid=
stop_ftp_server() {
  if [ -n "$ftp_pid" ]; then
    kill "$ftp_pid" 2>/dev/null || true
    wait "$ftp_pid" 2>/dev/null || true
    ftp_pid=
  fi
}

# Starts tests/support/ftp_server.py on the folder; sets ftp_pid and ftp_port.
start_ftp_server() {  # root-folder
  local portfile=$logs/ftp-server.port i
  rm -f "$portfile"
  "$FTP_PYTHON" "$repo/tests/support/ftp_server.py" --root "$1" --user "$FTP_USER:$FTP_PASSWORD" \
    >"$portfile" 2>"$logs/ftp-server.err" &
  ftp_pid=$!
  trap stop_ftp_server EXIT
  for ((i = 0; i < 100; i++)); do
    ftp_port=$(head -1 "$portfile" 2>/dev/null || true)
    [[ $ftp_port =~ ^[0-9]+$ ]] && return 0
    kill -0 "$ftp_pid" 2>/dev/null || break
    sleep 0.1
  done
  cat "$logs/ftp-server.err" >&2
  die "the FTP server did not start"
}

ftp_server_cpu() {  # -> user + system seconds of the FTP server so far
  awk -v hz="$clk_tck" '{ sub(/^.*\) /, ""); printf "%.2f", ($12 + $13) / hz }' "/proc/$ftp_pid/stat"
}

# "sum name" lines of the files in a folder, sorted by name; with "stamped",
# the server's "YYMMDDHHMMSS_" prefix taken off each name (a file without one
# keeps its name, and does not match).
sums_of() {  # folder [stamped]
  (cd "$1" && find . -maxdepth 1 -type f ! -name PicURL.htm -printf '%f\0' | xargs -0 -r sha256sum) |
    if [ "${2:-}" = stamped ]; then sed -E 's/^([0-9a-f]+)  [0-9]{12}_/\1  /'; else cat; fi | sort -k2
}

# Every output picture is on the server, and nothing else, with the same bytes;
# for zamo-batch --upload also the name prefix and PicURL.htm with one address
# a picture, each naming a file on the server.
check_upload() {  # name output-folder expected-count
  local name=$1 dir=$2 expected=$3 remote stamped='' got problem=''
  case $name in
    zamo-batch-upload) remote=$ftp_root/wwwroot/pics stamped=stamped ;;
    zamo-batch-then-curl) remote=$ftp_root/curl ;;
    zamo-batch-then-lftp) remote=$ftp_root/lftp ;;
    curl-only | lftp-only) remote=$ftp_root/$name ;;
  esac
  got=$(find "$remote" -maxdepth 1 -type f | wc -l)
  if [ "$got" -ne "$expected" ]; then
    problem="$got of $expected pictures on the server"
  elif [ "$(sums_of "$dir")" != "$(sums_of "$remote" "$stamped")" ]; then
    problem="the server's files differ from the output folder's (names or bytes)"
  elif [ -n "$stamped" ] && [ "$(find "$remote" -maxdepth 1 -type f -regextype posix-extended \
      -regex '.*/[0-9]{12}_[^/]*' | wc -l)" -ne "$expected" ]; then
    problem="names on the server without the YYMMDDHHMMSS_ prefix"
  elif [ -n "$stamped" ]; then
    local page=$dir/PicURL.htm addresses expected_addresses
    if [ ! -f "$page" ]; then
      problem="no PicURL.htm"
    else
      addresses=$(grep -o '【图片地址】 <font color=blue>[^<]*' "$page" | sed 's/^.*>//' | sort)
      expected_addresses=$(find "$remote" -maxdepth 1 -type f -printf "http://127.0.0.1:$ftp_port/pics/%f\n" | sort)
      if [ "$(printf '%s\n' "$addresses" | grep -c .)" -ne "$expected" ]; then
        problem="PicURL.htm has $(printf '%s\n' "$addresses" | grep -c .) addresses for $expected pictures"
      elif [ "$addresses" != "$expected_addresses" ]; then
        problem="PicURL.htm's addresses are not the server's files"
      fi
    fi
  fi
  if [ -n "$problem" ]; then
    say "UPLOAD CHECK FAILED for $name: $problem ($dir, $remote)"
    mark_broken "$name"
    return 1
  fi
}

section_upload() {
  local -a tools=(zamo-batch-bare zamo-batch-upload zamo-batch-then-curl zamo-batch-then-lftp curl-only lftp-only)
  local load_before load_after name n=${#files_all[@]} cpu0 cpu1 server_cpu out_mb
  local r_cost r_curl r_lftp hidden_curl hidden_lftp per_round
  broken=()
  ftp_root=$out/ftp-root
  rm -rf "$ftp_root"
  mkdir -p "$ftp_root"
  start_ftp_server "$ftp_root"
  ftp_url=ftp://127.0.0.1:$ftp_port
  ftp_login=$FTP_USER:$FTP_PASSWORD
  say "upload: FTP server (pyftpdlib) on 127.0.0.1:$ftp_port, root $ftp_root"

  job_upload=$out/job-500-centre-q80-upload.ini
  {
    cat "$job"
    echo
    echo "[Upload]"
    echo "FtpName=$ftp_url"
    echo "FtpUser=$FTP_USER"
    echo "FtpPSW=$FTP_PASSWORD"
    echo "FtpDir=wwwroot/pics"
  } >"$job_upload"

  # The outputs the upload-only commands send, made once.
  local made=$out/upload-outputs
  rm -rf "$made"
  xargs -d '\n' -a "$out/list-all.txt" "$ZAMO_BATCH" --job "$job" --out "$made" --jobs "$N" --quiet ||
    die "zamo-batch failed"
  check_outputs "zamo-batch (outputs for the upload-only commands)" "$made" "$n" || true

  # Each command's folder on the server is emptied before each of its runs.
  prepare_more=(
    [zamo-batch-upload]="rm -rf $(q "$ftp_root/wwwroot") && mkdir -p $(q "$ftp_root/wwwroot/pics")"
    [zamo-batch-then-curl]="rm -rf $(q "$ftp_root/curl") && mkdir -p $(q "$ftp_root/curl")"
    [zamo-batch-then-lftp]="rm -rf $(q "$ftp_root/lftp") && mkdir -p $(q "$ftp_root/lftp")"
    [curl-only]="rm -rf $(q "$ftp_root/curl-only") && mkdir -p $(q "$ftp_root/curl-only") && cp $(q "$made")/* $(q "$out/time/curl-only")/"
    [lftp-only]="rm -rf $(q "$ftp_root/lftp-only") && mkdir -p $(q "$ftp_root/lftp-only") && cp $(q "$made")/* $(q "$out/time/lftp-only")/"
  )
  check_more=()
  for name in "${tools[@]:1}"; do check_more[$name]=check_upload; done

  load_before=$(loadavg)
  cpu0=$(ftp_server_cpu)
  cpu_mark
  time_rounds upload-round "$out/list-all.txt" "$n" "${tools[@]}"
  cpu_others
  cpu1=$(ftp_server_cpu)
  load_after=$(loadavg)
  prepare_more=() check_more=()
  # The server is this script's child but still running, so "times" does not
  # count it: take its CPU time out of the other work.
  server_cpu=$(awk -v a="$cpu0" -v b="$cpu1" 'BEGIN { printf "%.2f", b - a }')
  others=$(awk -v x="$others" -v s="$server_cpu" -v w="$sample_wall" -v w0="$mark_wall" \
    'BEGIN { x -= s / (w - w0); printf "%.2f", x < 0 ? 0 : x }')
  out_mb=$(find "$out/time/zamo-batch-bare" -maxdepth 1 -type f -printf '%s\n' | awk '{ s += $1 } END { printf "%.1f", s / 1e6 }')
  stop_ftp_server
  trap - EXIT

  r_cost=$(ratio "${mean[zamo-batch-upload]}" "${mean[zamo-batch-bare]}")
  r_curl=$(ratio "${mean[zamo-batch-upload]}" "${mean[zamo-batch-then-curl]}")
  r_lftp=$(ratio "${mean[zamo-batch-upload]}" "${mean[zamo-batch-then-lftp]}")
  # Of the time the separate upload adds after the job, the part zamo-batch --upload does not add.
  hidden() {  # baseline
    awk -v a="${mean[zamo-batch-bare]}" -v b="${mean[zamo-batch-upload]}" -v c="${mean[$1]}" \
      'BEGIN { if (c > a) printf "%.0f %%", (1 - (b - a) / (c - a)) * 100; else printf "n/a (it added none)" }'
  }
  hidden_curl=$(hidden zamo-batch-then-curl)
  hidden_lftp=$(hidden zamo-batch-then-lftp)
  change() { awk -v r="$1" 'BEGIN { printf "%+.0f %%", (r - 1) * 100 }'; }
  per_round=$(for f in "$logs"/upload-round-*.csv; do
      awk -F, '$1 == "zamo-batch-upload" { b = $2 } $1 == "zamo-batch-bare" { a = $2 }
        $1 == "zamo-batch-then-curl" { c = $2 } $1 == "zamo-batch-then-lftp" { d = $2 }
        END { printf "%.2f/%.2f/%.2f; ", b / a, b / c, b / d }' "$f"
    done)

  {
    echo "## Upload: zamo-batch --upload beside the job then an FTP client"
    echo
    echo "Made by \`bench/run-bench.sh --upload\` on $(date -u '+%Y-%m-%d %H:%M UTC'), on the corpus above"
    echo "($n pictures, 12 and 24 MP), to an FTP server on 127.0.0.1."
    echo
    echo "### Verdict"
    echo
    echo "| comparison | ratio of mean wall times | in words |"
    echo "| --- | --- | --- |"
    echo "| cost of uploading: (b) zamo-batch --upload over (a) zamo-batch without upload | ${r_cost}x | time $(change "$r_cost") |"
    echo "| (b) zamo-batch --upload over (c) the job then \`curl -T\` | ${r_curl}x | time $(change "$r_curl") |"
    echo "| (b) zamo-batch --upload over (d) the job then \`lftp\` mput | ${r_lftp}x | time $(change "$r_lftp") |"
    echo
    echo "Below 1: zamo-batch --upload took less time. zamo-batch --upload was faster than the job then"
    echo "curl in $(rounds_won upload-round zamo-batch-upload zamo-batch-then-curl) and than the job then lftp in"
    echo "$(rounds_won upload-round zamo-batch-upload zamo-batch-then-lftp). Each round's ratios (b/a, b/c, b/d): ${per_round%; }."
    echo "The upload alone of the $n outputs ($out_mb MB) took $(secs "${mean[curl-only]}") s with curl (fastest"
    echo "$(secs "${tmin[curl-only]}") s) and $(secs "${mean[lftp-only]}") s with lftp (fastest $(secs "${tmin[lftp-only]}") s), mean of (e) and (f) below, against a"
    echo "job of $(secs "${mean[zamo-batch-bare]}") s ± $(secs "${stddev[zamo-batch-bare]}") s: differences of that spread or less are noise, not gains."
    if awk -v u="${tmin[curl-only]}" -v sd="${stddev[zamo-batch-bare]}" 'BEGIN { exit !(u > sd) }'; then
      echo "Of the time the upload after the job adds, zamo-batch --upload does not add ${hidden_curl} (against curl)"
      echo "and ${hidden_lftp} (against lftp): ((c or d) − b) / ((c or d) − a), from the means."
    fi
    echo
    echo "**Loopback only.** The server is on the same machine: no network latency and no bandwidth"
    echo "limit, so the outputs of this job go up in a fraction of a second and there is little to"
    echo "overlap; what zamo-batch --upload costs here is mostly CPU on the same $(nproc) cores as the"
    echo "pictures (its connection and login a picture, and the Python server's work). On a real link"
    echo "the transfers take seconds to minutes and mostly wait on the network: zamo-batch --upload"
    echo "overlaps that wait with the other workers' processing, while the job-then-upload way adds all"
    echo "of it after the job, so the gain on a real link is larger than measured here (not measured:"
    echo "no link with latency here). Against it on such a link: zamo-batch opens one FTP connection a"
    echo "picture, curl and lftp one for all, so zamo-batch pays a login's round trips a picture."
    busy_note "$others" "The commands took turns, so each met about the same load."
    echo
    echo "### Machine"
    echo
    echo "- $(machine_line "$load_before" "$load_after")"
    echo "- zamo-batch: \`$ZAMO_BATCH\`"
    echo "- FTP server: \`tests/support/ftp_server.py\` under $("$FTP_PYTHON" --version 2>&1), pyftpdlib $("$FTP_PYTHON" -c 'import pyftpdlib; print(pyftpdlib.__ver__)'), plain FTP,"
    echo "  passive mode, on 127.0.0.1; it used $server_cpu s of CPU over the section (not in the CPU column below)"
    echo "- $(curl --version | head -1 | cut -d' ' -f1-2); $(lftp --version | head -1 | sed 's/ *| */ /g; s/ Copyright.*//')"
    echo
    echo "### Job and commands"
    echo
    echo "The bare 500x500 job of the first section, $N workers (\`--jobs $N\`), over all $n pictures"
    echo "($out_mb MB of outputs). zamo-batch --upload reads the job file with an \`[Upload]\` section"
    echo "(\`bench/out/job-500-centre-q80-upload.ini\`, the port as in the last run):"
    echo
    echo '```ini'
    cat "$job_upload"
    echo '```'
    echo
    echo '```sh'
    echo "# (a) zamo-batch-bare"
    echo "zamo-batch --job job.ini --out out/ --jobs $N --quiet FILES..."
    echo "# (b) zamo-batch-upload"
    echo "zamo-batch --job job-upload.ini --out out/ --jobs $N --upload --quiet FILES..."
    echo "# (c) zamo-batch-then-curl: one connection, the files one after the other"
    echo "zamo-batch --job job.ini --out out/ --jobs $N --quiet FILES... &&"
    echo "  cd out/ && curl -sS --user $ftp_login -T \"{\$(ls | paste -sd, -)}\" ftp://127.0.0.1:PORT/curl/"
    echo "# (d) zamo-batch-then-lftp: one connection, mput with its default settings"
    echo "zamo-batch --job job.ini --out out/ --jobs $N --quiet FILES... &&"
    echo "  cd out/ && lftp -u ${ftp_login/:/,} -e 'mput -O lftp *; quit' ftp://127.0.0.1:PORT"
    echo "# (e) curl-only, (f) lftp-only: the upload alone, of outputs made once before the timing"
    echo "cd out/ && curl -sS --user $ftp_login -T \"{\$(ls | paste -sd, -)}\" ftp://127.0.0.1:PORT/curl-only/"
    echo "cd out/ && lftp -u ${ftp_login/:/,} -e 'mput -O lftp-only *; quit' ftp://127.0.0.1:PORT"
    echo '```'
    echo
    echo "Each command's folder on the server is emptied before each of its runs (untimed). After each"
    echo "round the outputs are checked: every output 500x500, and for (b) to (f) the server's folder"
    echo "holds exactly the output pictures with the same bytes (SHA-256, names compared after taking"
    echo "off the \"YYMMDDHHMMSS_\" prefix that zamo-batch gives names under \`wwwroot/pics\`); for (b)"
    echo "\`PicURL.htm\` is in the output folder with one address a picture, each"
    echo "\`http://127.0.0.1:PORT/pics/\` and a file on the server."
    echo
    echo "### Results"
    echo
    echo "All $n pictures, $RUNS rounds under hyperfine, each command once a round, starting with a"
    echo "different one each round ($WARMUP warm-up run of each before the first). CPU: user + system time"
    echo "of the command and its children, mean (the FTP server's is not in it)."
    echo
    echo "| name | wall (s) | fastest–slowest (s) | pictures/s | wall vs zamo-batch-upload | CPU (s) | CPU vs zamo-batch-upload | outputs checked |"
    echo "| --- | --- | --- | --- | --- | --- | --- | --- |"
    for name in "${tools[@]}"; do time_row "$name" "$n" zamo-batch-upload; done
    echo
    echo "The commands exactly as timed are in \`bench/out/logs/upload-round-*.txt\`."
  } >"$logs/part-upload.md"
  write_section upload "$logs/part-upload.md"
  say "upload: --upload / without ${r_cost}x; --upload / then curl ${r_curl}x; --upload / then lftp ${r_lftp}x"
  if [ ${#broken[@]} -gt 0 ]; then
    say "some outputs were wrong: ${broken[*]}"
    failures+=(upload)
  fi
}

# ===========================================================================
for s in "${section_order[@]}"; do
  wants "$s" || continue
  case $s in
    compare) section_compare ;;
    blur) section_blur ;;
    full-job) section_full_job ;;
    window) section_window ;;
    upload) section_upload ;;
  esac
done
[ ${#failures[@]} -eq 0 ] || die "some outputs were wrong in: ${failures[*]}"
