#!/usr/bin/env bash
# The full job over the whole corpus: 500x500 centre crop, border frame, image
# watermark at 80 % bottom-right, Chinese and Latin text watermark bottom-left,
# JPEG quality 80. zamo-batch beside a vips command-line pipeline and one
# ImageMagick command a picture, and beside zamo-batch on the bare 500x500 job,
# taking turns; then zamo-batch's peak memory on the 24 MP pictures.
#
#   BENCH_FRAME  border frame, a 500x500 RGBA PNG (default: the first such PNG in
#                data/bk/, else one drawn into bench/out/layers/)
#   BENCH_LOGO   image watermark, an RGBA PNG (default: the first in data/sy/, else drawn)
#   BENCH_FONT   font family of the text watermark (default WenQuanYi Micro Hei)
section=full-job
# shellcheck source=bench/common.sh
. "$(dirname "$0")/common.sh"
IM_CONVERT=${IM_CONVERT:-$(command -v convert-im6.q16 || command -v convert || true)}
FONT_FAMILY=${BENCH_FONT:-WenQuanYi Micro Hei}
need vipsthumbnail fc-match
[ -n "$IM_CONVERT" ] || die "ImageMagick's convert is missing: run bench/install-bench-deps.sh"
[ -x "$ZAMO_BATCH" ] || die "no zamo-batch at $ZAMO_BATCH (build it, or set ZAMO_BATCH)"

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
job_full=$out/job-500-full-q80.ini
full_vips=$out/full-job-vips.sh
full_im=$out/full-job-imagemagick.sh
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

  # The bare job's size and output keys, and the layers.
  {
    echo "; 500x500 main picture, centre crop, border frame, image watermark at $LOGO_OPACITY %"
    echo "; bottom-right, text watermark bottom-left, JPEG quality 80"
    sed '/^;/d' "$job"
    cat <<EOF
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
EOF
  } >"$job_full"

  # shellcheck disable=SC2016  # the $ signs are the generated script's
  {
    echo '#!/bin/sh'
    echo '# The full job on one picture with the vips command-line tools:'
    echo '#   sh full-job-vips.sh OUTPUT-FOLDER PICTURE'
    echo '# Made by bench/full-job.sh; the logo and the text are made again for every picture.'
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
    echo '# Made by bench/full-job.sh.'
    echo "exec $(sq "$IM_CONVERT") \"\$2\" -limit thread 1 -resize '500x500^' -gravity center -extent 500x500 \\"
    echo "  $(sq "$frame") -gravity northwest -composite \\"
    echo "  $(sq "$logo") -gravity southeast -geometry +5+5 -compose dissolve -define compose:args=$LOGO_OPACITY -composite -compose over \\"
    echo "  -font $(sq "$font_file") -pointsize $px -fill $(sq "$TEXT_COLOUR") -gravity southwest -annotate +5+5 $(sq "$TEXT") \\"
    echo '  -quality 80 "$1/${2##*/}"'
  } >"$full_im"
}

write_bare_job
prepare_full_job
# With --layers-only, only the layers and the job file (the preview section's start).
[ "${1:-}" != --layers-only ] || exit 0

use_corpus
start_section
fact job_full "$job_full"
fact full_vips "$full_vips"
fact full_im "$full_im"
fact im_convert "$IM_CONVERT"
fact frame_size "$frame_size"
fact frame_from "$frame_from"
fact logo_size "$logo_size"
fact logo_from "$logo_from"
fact logo_opacity "$LOGO_OPACITY"
fact text "$TEXT"
fact text_pt "$TEXT_PT"
fact text_colour "$TEXT_COLOUR"
fact font "$FONT_FAMILY"
fact font_file "$font_file"

shown() { fact "shown.$1" "$2"; }
cmd_for() {  # name list-file folder -> the command
  local name=$1 list=$2 dest=$3
  case $name in
    zamo-batch-bare | zamo-batch-full)
      local j=$job
      [ "$name" = zamo-batch-full ] && j=$job_full
      printf 'xargs -d %q -a %s %s --job %s --out %s --jobs %d --quiet' '\n' "$(q "$list")" \
        "$(q "$ZAMO_BATCH")" "$(q "$j")" "$(q "$dest")" "$N" ;;
    vips-cli-full)
      printf 'VIPS_CONCURRENCY=1 xargs -d %q -a %s -P %d -n 1 sh %s %s' \
        '\n' "$(q "$list")" "$N" "$(q "$full_vips")" "$(q "$dest")" ;;
    imagemagick-full)
      printf 'MAGICK_THREAD_LIMIT=1 OMP_NUM_THREADS=1 xargs -d %q -a %s -P %d -n 1 sh %s %s' \
        '\n' "$(q "$list")" "$N" "$(q "$full_im")" "$(q "$dest")" ;;
  esac
}
shown zamo-batch-full "zamo-batch --job job-full.ini --out out/ --jobs $N --quiet FILES..."
shown vips-cli-full "VIPS_CONCURRENCY=1 xargs -P $N -n 1 sh full-job-vips.sh out/ < files"
shown imagemagick-full "MAGICK_THREAD_LIMIT=1 OMP_NUM_THREADS=1 xargs -P $N -n 1 sh full-job-imagemagick.sh out/ < files"
shown zamo-batch-bare "zamo-batch --job job.ini --out out/ --jobs $N --quiet FILES..."

say "full job: frame $frame_size, logo $logo_size at $LOGO_OPACITY %, text '$TEXT' $TEXT_PT pt in $FONT_FAMILY"
cpu_mark
time_rounds "$out/list-all.txt" "${#files_all[@]}" zamo-batch-full vips-cli-full imagemagick-full zamo-batch-bare
cpu_end

# Peak memory of zamo-batch on the full job, 24 MP pictures (for information).
rm -rf "$out/memory/zamo-batch-full"
"$GNU_TIME" -v -o "$logs/memory-zamo-batch-full.txt" "$ZAMO_BATCH" --job "$job_full" \
  --out "$out/memory/zamo-batch-full" --jobs "$N" --quiet "${files24[@]}" || die "zamo-batch failed on the full job"
check_outputs "zamo-batch-full (memory run)" "$out/memory/zamo-batch-full" "${#files24[@]}" || true

# The first picture as each tool made it, side by side, for the eye.
sample=()
for name in zamo-batch-full vips-cli-full imagemagick-full; do
  f=$(find "$out/time/$name" -maxdepth 1 -type f -iname "$(basename "${files_all[0]%.*}").jpg" | head -1)
  [ -n "$f" ] && sample+=("$f")
done
if [ ${#sample[@]} -eq 3 ]; then
  vips arrayjoin "${sample[*]}" "$out/full-job-side-by-side.jpg[Q=90]" --shim 10 --background 255 ||
    say "could not join the sample outputs"
fi

report
