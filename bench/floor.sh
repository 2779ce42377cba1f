#!/usr/bin/env bash
# How close zamo-batch comes to the floor: plain libjpeg-turbo decoding each
# picture at the smallest DCT scale that keeps its short side at least 500
# (djpeg -scale 1/d) and encoding the 500x500 result (cjpeg -quality 80), in
# BENCH_THREADS processes at once. Beside it, taking turns: zamo-batch on the
# bare 500x500 job (A) and on the full job (B: A with border frame, image
# watermark at 80 % and text), vipsthumbnail, and GraphicsMagick with a size
# hint, over the corpus of the first section and the progressive photos
# (make-photo-corpus.sh); then the peak memory of the full job (also with a
# memory limit, FLOOR_MEMORY_CAP MB), and of the floor's processes, on the
# progressive photos.
section=floor
# shellcheck source=bench/common.sh
. "$(dirname "$0")/common.sh"
need djpeg cjpeg vipsthumbnail gm
[ -x "$ZAMO_BATCH" ] || die "no zamo-batch at $ZAMO_BATCH (build it, or set ZAMO_BATCH)"

use_corpus
mapfile -t photos < <("$here/make-photo-corpus.sh")
"$here/full-job.sh" --layers-only
job_full=$out/job-500-full-q80.ini
start_section
list=$out/list-floor.txt
printf '%s\n' "${files_all[@]}" "${photos[@]}" >"$list"
total=$((${#files_all[@]} + ${#photos[@]}))
fact photos "${#photos[@]}"
fact total "$total"
fact job "$job"
fact job_full "$job_full"

# The floor's work list, one picture a line: DCT scale denominator, picture,
# its 500x500 centre crop as PPM (made here, untimed: the encoder's input),
# output name. One small script does one line.
crops=$out/floor-crops
floor_lines=$out/floor-lines.txt
floor_one=$out/floor-one.sh
mkdir -p "$crops"
: >"$floor_lines"
declare -A scales=()
while read -r f; do
  w=$(vipsheader -f width "$f")
  h=$(vipsheader -f height "$f")
  short=$((w < h ? w : h))
  d=8
  while ((d > 1 && (short + d - 1) / d < 500)); do d=$((d / 2)); done
  scales[$d]=$((${scales[$d]:-0} + 1))
  name=$(basename "$f" .jpg)
  [ -s "$crops/$name.ppm" ] || vips thumbnail "$f" "$crops/$name.ppm" 500 --height 500 --crop centre
  printf '%s\t%s\t%s\t%s\n' "$d" "$f" "$crops/$name.ppm" "$name" >>"$floor_lines"
done <"$list"
for d in "${!scales[@]}"; do fact "scale.1/$d" "${scales[$d]}"; done
# shellcheck disable=SC2016  # the $ signs are the generated script's
{
  echo '#!/bin/sh'
  echo '# One picture of the floor: sh floor-one.sh OUTPUT-FOLDER "D<tab>PICTURE<tab>CROP.ppm<tab>NAME"'
  echo '# Made by bench/floor.sh.'
  echo 'IFS="	"'
  echo 'set -- "$1" $2'
  echo 'djpeg -scale "1/$2" -outfile /dev/null "$3" && exec cjpeg -quality 80 -outfile "$1/$5.jpg" "$4"'
} >"$floor_one"

shown() { fact "shown.$1" "$2"; }
cmd_for() {  # name list-file folder -> the command
  local name=$1 list=$2 dest=$3
  case $name in
    floor)
      printf 'xargs -d %q -a %s -P %d -n 1 sh %s %s' '\n' "$(q "$floor_lines")" "$N" "$(q "$floor_one")" "$(q "$dest")" ;;
    zamo-batch-bare | zamo-batch-full)
      local j=$job
      [ "$name" = zamo-batch-full ] && j=$job_full
      printf 'xargs -d %q -a %s %s --job %s --out %s --jobs %d --quiet' '\n' "$(q "$list")" \
        "$(q "$ZAMO_BATCH")" "$(q "$j")" "$(q "$dest")" "$N" ;;
    vipsthumbnail-single)
      printf 'VIPS_CONCURRENCY=%d xargs -d %q -a %s vipsthumbnail --size 500x500 --smartcrop centre -o %s' \
        "$N" '\n' "$(q "$list")" "$(q "$dest/%s.jpg[Q=80,strip]")" ;;
    graphicsmagick-hint)
      # shellcheck disable=SC2016
      printf 'OMP_NUM_THREADS=1 xargs -d %q -a %s -P %d -n 1 sh -c %s %s' \
        '\n' "$(q "$list")" "$N" \
        "$(q 'exec gm convert -size 500x500 "$1" -limit threads 1 -resize 500x500^ -gravity center -extent 500x500 -quality 80 "$0/${1##*/}"')" \
        "$(q "$dest")" ;;
  esac
}
shown floor "xargs -P $N -n 1: djpeg -scale 1/d -outfile /dev/null IN && cjpeg -quality 80 -outfile out/NAME CROP.ppm"
shown zamo-batch-bare "zamo-batch --job job.ini --out out/ --jobs $N --quiet FILES..."
shown zamo-batch-full "zamo-batch --job job-full.ini --out out/ --jobs $N --quiet FILES..."
shown vipsthumbnail-single "VIPS_CONCURRENCY=$N vipsthumbnail --size 500x500 --smartcrop centre -o 'out/%s.jpg[Q=80,strip]' FILES..."
shown graphicsmagick-hint "OMP_NUM_THREADS=1 xargs -P $N -n 1: gm convert -size 500x500 IN -limit threads 1 -resize 500x500^ -gravity center -extent 500x500 -quality 80 out/NAME"

tools=(floor zamo-batch-bare zamo-batch-full vipsthumbnail-single graphicsmagick-hint)
cpu_mark
time_rounds "$list" "$total" "${tools[@]}"
cpu_end

# Peak memory on the progressive photos: zamo-batch (one process for the
# run), and each floor process under GNU time (the largest of them, and the
# sum of the N largest, which is what N processes at once can hold).
# Last, the full job with zamo-batch's memory limit (--memory FLOOR_MEMORY_CAP
# MB, default 150), which keeps pictures that would not fit together from
# being decoded at the same time.
cap=${FLOOR_MEMORY_CAP:-150}
fact memory_cap "$cap"
for name in zamo-batch-bare zamo-batch-full zamo-batch-full-capped; do
  j=$job limit=()
  [ "$name" = zamo-batch-bare ] || j=$job_full
  [ "$name" = zamo-batch-full-capped ] && limit=(--memory "$cap")
  rm -rf "$out/memory/$name"
  "$GNU_TIME" -v -o "$logs/memory-$name.txt" "$ZAMO_BATCH" --job "$j" --out "$out/memory/$name" \
    --jobs "$N" "${limit[@]}" --quiet "${photos[@]}" || die "zamo-batch failed on $name"
  check_outputs "$name (memory run)" "$out/memory/$name" "${#photos[@]}" || true
done
mkdir -p "$logs/memory-floor"
grep -F -f <(printf '%s\n' "${photos[@]}") "$floor_lines" | while IFS=$'\t' read -r d f _ name; do
  "$GNU_TIME" -v -o "$logs/memory-floor/$name.txt" djpeg -scale "1/$d" -outfile /dev/null "$f"
done

report
