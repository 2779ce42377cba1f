#!/usr/bin/env bash
# Makes (or reuses) the photo corpus in bench/corpus/photo/: progressive JPEGs
# of 12.5 and 19.5 MP, as cameras and web tools write them (4:2:0, quality 92,
# cjpeg -progressive), from the nature photos of Debian's mate-backgrounds.
# The photos (1280x1024 to 2560x1920) are enlarged with Lanczos and given
# sensor-like grain, so that the entropy decoder meets camera-like detail;
# every fourth picture is turned to portrait.
section=corpus
# shellcheck source=bench/common.sh
. "$(dirname "$0")/common.sh"
need cjpeg

PHOTO_RECIPE="mate-nature x12.5,19.5MP grain4 cjpeg-progressive-Q92 v2"
PHOTO_SOURCES=/usr/share/backgrounds/mate/nature
photos=$corpus/photo

# Prints the corpus files, one a line, making missing ones first.
make_photo_corpus() {
  local stamp=$photos/.recipe src mp name out t i=0 w h scale
  compgen -G "$PHOTO_SOURCES/*.jpg" >/dev/null || die "no photos in $PHOTO_SOURCES: run bench/install-bench-deps.sh"
  if [ "$(cat "$stamp" 2>/dev/null)" != "$PHOTO_RECIPE" ]; then rm -rf "$photos"; fi
  mkdir -p "$photos"
  printf '%s\n' "$PHOTO_RECIPE" >"$stamp"
  t=$(mktemp -d "${TMPDIR:-/tmp}/zamo-bench-photo.XXXXXX")
  for src in "$PHOTO_SOURCES"/*.jpg; do
    for mp in 12.5 19.5; do
      i=$((i + 1))
      name=$(basename "$src" .jpg)
      out=$photos/$(printf '%02d' "$i")-$name-${mp%.*}mp.jpg
      printf '%s\n' "$out"
      [ -s "$out" ] && continue
      w=$(vipsheader -f width "$src")
      h=$(vipsheader -f height "$src")
      scale=$(awk -v w="$w" -v h="$h" -v mp="$mp" 'BEGIN { printf "%.6f", sqrt(mp * 1e6 / (w * h)) }')
      vips resize "$src" "$t/big.v" "$scale" --kernel lanczos3
      vips gaussnoise "$t/n.v" "$(vipsheader -f width "$t/big.v")" "$(vipsheader -f height "$t/big.v")" --sigma 4 --mean 0 --seed "$i"
      vips add "$t/big.v" "$t/n.v" "$t/g.v"
      vips cast "$t/g.v" "$t/g8.v" uchar
      if ((i % 4 == 0)); then vips rot "$t/g8.v" "$t/r.v" d90; else mv "$t/g8.v" "$t/r.v"; fi
      vips copy "$t/r.v" "$t/p.ppm"
      cjpeg -progressive -quality 92 -outfile "$out.part" "$t/p.ppm"
      mv "$out.part" "$out"
      rm -f "$t"/*
    done
  done
  rm -rf "$t"
}

make_photo_corpus
