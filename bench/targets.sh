#!/usr/bin/env bash
# Four shop targets of every picture (800x800 JPEG within 120 KB, 310x310 PNG,
# 100x100 WEBP within 8 KB, a 950x120 banner cut from the middle), on the 12 MP
# pictures of the corpus and on progressive copies of them: zamo-batch's one
# pass beside four single-target zamo-batch runs, four vipsthumbnail runs and
# one ImageMagick command a picture writing all four, taking turns; then the
# budget search's cost per target (budget_bench) and zamo-batch's peak memory.
#
#   BUDGET_BENCH  budget_bench (default: bench/budget_bench in the build folder)
section=targets
# shellcheck source=bench/common.sh
. "$(dirname "$0")/common.sh"
IM_CONVERT=${IM_CONVERT:-$(command -v convert-im6.q16 || command -v convert || true)}
BUDGET_BENCH=${BUDGET_BENCH:-$build_dir/bench/budget_bench}
need vipsthumbnail
[ -n "$IM_CONVERT" ] || die "ImageMagick's convert is missing: run bench/install-bench-deps.sh"
[ -x "$ZAMO_BATCH" ] || die "no zamo-batch at $ZAMO_BATCH (build it, or set ZAMO_BATCH)"
[ -x "$BUDGET_BENCH" ] || die "no budget_bench at $BUDGET_BENCH (build it, or set BUDGET_BENCH)"

use_corpus
start_section
fact im_convert "$IM_CONVERT"

# The progressive copies: the 12 MP pictures encoded again, as cameras and
# web exports often write them.
progressive=$out/targets/progressive
mkdir -p "$progressive"
files_progressive=()
for f in "${files12[@]}"; do
  p=$progressive/${f##*/}
  [ -s "$p" ] && [ "$p" -nt "$f" ] || vips copy "$f" "${p}[Q=90,interlace]"
  files_progressive+=("$p")
done
printf '%s\n' "${files12[@]}" >"$out/list-targets-baseline.txt"
printf '%s\n' "${files_progressive[@]}" >"$out/list-targets-progressive.txt"

# folder width height format quality maxKB (the job's quality is 85).
targets=("main 800 800 JPG 85 120" "list 310 310 PNG 85 0" "thumb 100 100 WEBP 85 8" "banner 950 120 JPG 85 0")
job_all=$out/job-targets.ini
{
  echo "; four shop targets of every picture, each cut from the middle"
  printf '[Job]\nsizeMode=7\ncropToFit=1\nxCutMode=1\nyCutMode=1\njpegQuality=85\n'
  i=0
  for t in "${targets[@]}"; do
    read -r folder w h format _ kb <<<"$t"
    i=$((i + 1))
    printf '[Target.%d]\nfolder=%s\nwidth=%s\nheight=%s\noutputFormat=%s\n' "$i" "$folder" "$w" "$h" "$format"
    [ "$kb" = 0 ] || printf 'maxKB=%s\n' "$kb"
  done
} >"$job_all"
# The same targets as four jobs of one target each.
for t in "${targets[@]}"; do
  read -r folder w h format _ kb <<<"$t"
  {
    printf '[Job]\nsizeMode=7\ncropToFit=1\nxCutMode=1\nyCutMode=1\njpegQuality=85\n'
    printf 'width=%s\nheight=%s\noutputFormat=%s\nmaxKB=%s\n' "$w" "$h" "$format" "$kb"
  } >"$out/job-target-$folder.ini"
done
fact job "$job_all"

four_zamo() {  # list dest -> four zamo-batch runs, one a target
  local folder t
  for t in "${targets[@]}"; do
    read -r folder _ <<<"$t"
    printf 'xargs -d %q -a %s %s --job %s --out %s --jobs %d --quiet && ' '\n' "$(q "$1")" "$(q "$ZAMO_BATCH")" \
      "$(q "$out/job-target-$folder.ini")" "$(q "$2/$folder")" "$N"
  done
  printf 'true'
}
four_vipsthumbnail() {  # list dest
  local folder w h format ext t
  for t in "${targets[@]}"; do
    read -r folder w h format _ <<<"$t"
    case $format in JPG) ext=jpg'[Q=85,strip]' ;; PNG) ext=png'[strip]' ;; WEBP) ext=webp'[Q=85,strip]' ;; esac
    printf 'mkdir -p %s && VIPS_CONCURRENCY=%d xargs -d %q -a %s vipsthumbnail --size %sx%s --smartcrop centre -o %s && ' \
      "$(q "$2/$folder")" "$N" '\n' "$(q "$1")" "$w" "$h" "$(q "$2/$folder/%s.$ext")"
  done
  printf 'true'
}
# One convert a picture: decoded once with a size hint for the largest target,
# each target cut from a copy; the main picture with ImageMagick's own JPEG
# size limit.
im_script=$out/targets-imagemagick.sh
cat >"$im_script" <<EOS
#!/bin/sh
# \$1: the picture, \$2: the output folder
n=\$(basename "\$1" .jpg)
exec $(q "$IM_CONVERT") -define jpeg:size=1600x1600 "\$1" -limit thread 1 \\
  \\( +clone -resize 800x800^ -gravity center -extent 800x800 -quality 85 -define jpeg:extent=120kb -write "\$2/main/\$n.jpg" +delete \\) +define jpeg:extent \\
  \\( +clone -resize 310x310^ -gravity center -extent 310x310 -write "\$2/list/\$n.png" +delete \\) \\
  \\( +clone -resize 100x100^ -gravity center -extent 100x100 -quality 85 -write "\$2/thumb/\$n.webp" +delete \\) \\
  -resize 950x120^ -gravity center -extent 950x120 -quality 85 "\$2/banner/\$n.jpg"
EOS
chmod +x "$im_script"
fact im_script "$im_script"

cmd_for() {
  local name=$1 list=$2 dest=$3
  case $name in
    zamo-one-pass*)
      printf 'xargs -d %q -a %s %s --job %s --out %s --jobs %d --quiet' '\n' "$(q "$list")" \
        "$(q "$ZAMO_BATCH")" "$(q "$job_all")" "$(q "$dest")" "$N" ;;
    zamo-four-runs*) four_zamo "$list" "$dest" ;;
    vipsthumbnail-four*) four_vipsthumbnail "$list" "$dest" ;;
    imagemagick-one-command*)
      printf 'mkdir -p %s/main %s/list %s/thumb %s/banner && MAGICK_THREAD_LIMIT=1 OMP_NUM_THREADS=1 xargs -d %q -a %s -P %d -I{} %s {} %s' \
        "$(q "$dest")" "$(q "$dest")" "$(q "$dest")" "$(q "$dest")" '\n' "$(q "$list")" "$N" "$(q "$im_script")" "$(q "$dest")" ;;
  esac
}

# Every target folder holds one file a picture at the target's size; zamo-batch's
# budgeted files are within their budget.
check_outputs() {  # name folder expected-count
  local name=$1 dir=$2 expected=$3 folder w h kb got bad over t
  for t in "${targets[@]}"; do
    read -r folder w h _ _ kb <<<"$t"
    got=$(find "$dir/$folder" -maxdepth 1 -type f 2>/dev/null | wc -l)
    bad=$(find "$dir/$folder" -maxdepth 1 -type f -print0 2>/dev/null | xargs -0 -r vipsheader 2>&1 |
      awk -v s="${w}x$h" '$2 != s { n++ } END { print n + 0 }')
    over=0
    if [[ $name == zamo* ]] && [ "$kb" != 0 ]; then
      over=$(find "$dir/$folder" -maxdepth 1 -type f -size +"$((kb * 1024))"c | wc -l)
    fi
    if [ "$got" -ne "$expected" ] || [ "$bad" -ne 0 ] || [ "$over" -ne 0 ]; then
      say "OUTPUT CHECK FAILED for $name/$folder: $got of $expected files, $bad not ${w}x$h, $over over ${kb} KB"
      mark_broken "$name"
      return 1
    fi
  done
}

tools=()
for kind in baseline progressive; do
  for tool in zamo-one-pass zamo-four-runs vipsthumbnail-four imagemagick-one-command; do tools+=("$tool-$kind"); done
done

cpu_mark
for kind in baseline progressive; do
  names=(zamo-one-pass-$kind zamo-four-runs-$kind vipsthumbnail-four-$kind imagemagick-one-command-$kind)
  say "targets: ${#files12[@]} $kind pictures of 12 MP"
  time_rounds "$out/list-targets-$kind.txt" "${#files12[@]}" "${names[@]}"
  mkdir -p "$logs/$kind"
  mv "$logs"/round-*.json "$logs"/round-*.txt "$logs/$kind/"
done
fact tools "${tools[*]}"
cpu_end

# The corpus's pictures fit the job's budgets at its quality; tighter budgets
# show the search when it has to lower the quality.
job_tight=$out/job-targets-tight.ini
sed -e 's/^maxKB=120$/maxKB=40/; s/^maxKB=8$/maxKB=2/' "$job_all" >"$job_tight"
fact job_tight "$job_tight"
say "budget search per target on the baseline pictures, the job's budgets and tight ones"
"$BUDGET_BENCH" --job "$job_all" "${files12[@]}" >"$logs/budget.json" || die "budget_bench failed"
"$BUDGET_BENCH" --job "$job_tight" "${files12[@]}" >"$logs/budget-tight.json" || die "budget_bench failed"
say "peak memory of the one pass on the progressive pictures"
rm -rf "$out/memory/targets"
"$GNU_TIME" -v -o "$logs/memory-one-pass.txt" "$ZAMO_BATCH" --job "$job_all" --out "$out/memory/targets" \
  --jobs "$N" --quiet "${files_progressive[@]}" || die "zamo-batch failed"

report
