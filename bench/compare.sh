#!/usr/bin/env bash
# 500x500 centre crop, JPEG quality 80, over the whole corpus: zamo-batch beside
# vipsthumbnail (one process a picture, and one for all), ImageMagick and
# GraphicsMagick, each with BENCH_THREADS threads, taking turns; then the peak
# memory of each on the 24 MP pictures (GNU time -v).
section=compare
# shellcheck source=bench/common.sh
. "$(dirname "$0")/common.sh"
IM_CONVERT=${IM_CONVERT:-$(command -v convert-im6.q16 || command -v convert || true)}
need vipsthumbnail gm
[ -n "$IM_CONVERT" ] || die "ImageMagick's convert is missing: run bench/install-bench-deps.sh"
[ -x "$ZAMO_BATCH" ] || die "no zamo-batch at $ZAMO_BATCH (build it, or set ZAMO_BATCH)"

use_corpus
start_section
write_bare_job
fact job "$job"
fact im_convert "$IM_CONVERT"

# name -> command over the list file $2 writing into the folder $3; `shown`
# notes the form the report gives.
shown() { fact "shown.$1" "$2"; }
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
shown zamo-batch "zamo-batch --job job.ini --out out/ --jobs $N --quiet FILES..."
shown vipsthumbnail-xargs "VIPS_CONCURRENCY=1 xargs -P $N -n 1 vipsthumbnail --size 500x500 --smartcrop centre -o 'out/%s.jpg[Q=80,strip]' < files"
shown vipsthumbnail-single "VIPS_CONCURRENCY=$N vipsthumbnail --size 500x500 --smartcrop centre -o 'out/%s.jpg[Q=80,strip]' FILES..."
shown imagemagick "MAGICK_THREAD_LIMIT=1 OMP_NUM_THREADS=1 xargs -P $N -n 1: convert IN -limit thread 1 -resize 500x500^ -gravity center -extent 500x500 -quality 80 out/NAME"
shown graphicsmagick "OMP_NUM_THREADS=1 xargs -P $N -n 1: gm convert IN -limit threads 1 -resize 500x500^ -gravity center -extent 500x500 -quality 80 out/NAME"

tools=(zamo-batch vipsthumbnail-xargs vipsthumbnail-single imagemagick graphicsmagick)
cpu_mark
time_rounds "$out/list-all.txt" "${#files_all[@]}" "${tools[@]}"
cpu_end

# Peak memory: the 24 MP pictures; GNU time's report of every process goes to
# $logs/memory-<name>/, and the report takes the largest.
for name in "${tools[@]}"; do
  dest=$out/memory/$name
  mem=$logs/memory-$name
  rm -rf "$dest"
  mkdir -p "$dest" "$mem"
  say "peak memory of $name on ${#files24[@]} pictures of 24 MP"
  case $name in
    zamo-batch)  # one process for the whole run
      "$GNU_TIME" -v -o "$mem/run.txt" "$ZAMO_BATCH" --job "$job" --out "$dest" --jobs "$N" --quiet \
        "${files24[@]}" || die "$name failed" ;;
    vipsthumbnail-single)
      VIPS_CONCURRENCY=$N "$GNU_TIME" -v -o "$mem/run.txt" \
        vipsthumbnail --size 500x500 --smartcrop centre -o "$dest/%s.jpg[Q=80,strip]" "${files24[@]}" ||
        die "$name failed" ;;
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
        xargs -d '\n' -P "$N" -I{} sh -c "$inner" "$dest" {} "$GNU_TIME" "$mem" "$IM_CONVERT" || die "$name failed" ;;
  esac
  check_outputs "$name (memory run)" "$dest" "${#files24[@]}" || true
done

report
