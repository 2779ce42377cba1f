#!/usr/bin/env bash
# Draws Zamo's bundled sample data from scratch, so that all of it is our
# own work (CC0-1.0):
#
#   data/samples/  product photos, ray traced with POV-Ray from the scenes
#                  in scripts/sample-scenes/, saved as JPEG (and one PNG);
#                  books.jpg is stored turned on its side with EXIF
#                  Orientation 6, so viewers must rotate it to show it
#                  upright.  SOURCES says where each file came from.
#   data/bk/       picture frames: RGBA PNGs with a transparent centre
#                  (wood and gold ray traced, the others drawn as SVG).
#   data/sy/       logo.png, the watermark logo (SVG).
#
# A developer tool only, not a build dependency.  Needs:
#   povray            apt-get install -y povray
#   vips, vipsheader  apt-get install -y libvips-tools
#   exiftool          apt-get install -y libimage-exiftool-perl
#   DejaVu fonts      apt-get install -y fonts-dejavu-core   (logo text)
#
# Usage: scripts/draw-sample-data.sh      (takes about 15 minutes on 2 cores)
# The output is deterministic: the renders use no random jitter and no
# radiosity, and every file is re-encoded by vips with metadata stripped.
set -euo pipefail

here=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
root=$(dirname "$here")
scenes=$here/sample-scenes
data=$root/data

missing=()
command -v povray >/dev/null 2>&1 || missing+=("povray   (apt-get install -y povray)")
command -v vips >/dev/null 2>&1 || missing+=("vips     (apt-get install -y libvips-tools)")
command -v vipsheader >/dev/null 2>&1 || missing+=("vipsheader (apt-get install -y libvips-tools)")
command -v exiftool >/dev/null 2>&1 || missing+=("exiftool (apt-get install -y libimage-exiftool-perl)")
if command -v fc-list >/dev/null 2>&1 && ! fc-list | grep -q "DejaVu Sans"; then
  missing+=("DejaVu Sans font (apt-get install -y fonts-dejavu-core)")
fi
if [ ${#missing[@]} -gt 0 ]; then
  echo "draw-sample-data: missing tools; install them first:" >&2
  printf '  %s\n' "${missing[@]}" >&2
  exit 1
fi

# POV-Ray's default I/O policy only lets scenes read and write under the
# working directory and /tmp, so render from a scratch copy there.
work=$(mktemp -d /tmp/zamo-draw.XXXXXX)
trap 'rm -rf "$work"' EXIT
cp "$scenes"/*.pov "$scenes"/*.inc "$scenes"/*.svg "$work"/

mkdir -p "$data/samples" "$data/bk" "$data/sy"

# render SCENE WIDTH HEIGHT [EXTRA POV-RAY OPTIONS...] -> $work/SCENE.png
render() {
  local scene=$1 w=$2 h=$3
  shift 3
  echo "  rendering $scene (${w}x${h})"
  if ! (cd "$work" && povray +I"$scene.pov" +O"$scene.png" +W"$w" +H"$h" \
          +FN -D -P +L. "$@" >"$scene.log" 2>&1); then
    tail -n 30 "$work/$scene.log" >&2
    echo "draw-sample-data: POV-Ray failed on $scene" >&2
    exit 1
  fi
}
photo() { render "$1" "$2" "$3" +A0.2 +AM1 +R3; }
frame() { render "$1" "$2" "$3" +UA +A0.1 +AM1 +R3; }

jpeg() {  # jpeg SRC.png DEST.jpg
  vips copy "$1" "$2[Q=88,strip,optimize-coding]"
}
png() {   # png SRC DEST.png  (SRC may be an SVG)
  vips copy "$1" "$2[compression=9,strip]"
}

echo "Product photos -> data/samples"
photo mug 1600 1200
jpeg "$work/mug.png" "$data/samples/mug.jpg"

photo handbag 1600 1200
jpeg "$work/handbag.png" "$data/samples/handbag.jpg"

photo watch 1800 900
jpeg "$work/watch.png" "$data/samples/watch.jpg"

photo bottle 1000 1500
jpeg "$work/bottle.png" "$data/samples/bottle.jpg"

photo headphones 1200 1200
png "$work/headphones.png" "$data/samples/headphones.png"

# books.jpg: drawn upright at 1600x1200, stored turned a quarter turn
# anticlockwise (1200x1600) and tagged Orientation 6 ("turn 90 degrees
# clockwise to show"), as a camera held on its side would write it.
photo books 1600 1200
vips rot "$work/books.png" "$work/books-stored.png" d270
jpeg "$work/books-stored.png" "$data/samples/books.jpg"
exiftool -q -overwrite_original -n -Orientation=6 "$data/samples/books.jpg"
orientation=$(vipsheader -f orientation "$data/samples/books.jpg")
if [ "$orientation" != 6 ]; then
  echo "draw-sample-data: books.jpg has orientation '$orientation', not 6" >&2
  exit 1
fi
# Applying the tag must give back the upright picture.
vips autorot "$data/samples/books.jpg" "$work/books-upright.v"
if [ "$(vipsheader -f width "$work/books-upright.v")x$(vipsheader -f height "$work/books-upright.v")" != 1600x1200 ]; then
  echo "draw-sample-data: books.jpg does not turn upright" >&2
  exit 1
fi
vips subtract "$work/books-upright.v" "$work/books.png" "$work/books-diff.v"
vips abs "$work/books-diff.v" "$work/books-absdiff.v"
if ! awk -v d="$(vips avg "$work/books-absdiff.v")" 'BEGIN { exit !(d < 3) }'; then
  echo "draw-sample-data: books.jpg shown upright differs from the render" >&2
  exit 1
fi

cat >"$data/samples/SOURCES" <<'EOF'
bottle.jpg: POV-Ray scene scripts/sample-scenes/bottle.pov (with studio.inc, curved-text.inc), rendered 1000x1500 by scripts/draw-sample-data.sh; CC0-1.0, drawn by the Zamo developers with scripts/draw-sample-data.sh
books.jpg: POV-Ray scene scripts/sample-scenes/books.pov (with studio.inc), rendered 1600x1200 by scripts/draw-sample-data.sh, stored sideways (1200x1600) with EXIF Orientation 6; CC0-1.0, drawn by the Zamo developers with scripts/draw-sample-data.sh
handbag.jpg: POV-Ray scene scripts/sample-scenes/handbag.pov (with studio.inc), rendered 1600x1200 by scripts/draw-sample-data.sh; CC0-1.0, drawn by the Zamo developers with scripts/draw-sample-data.sh
headphones.png: POV-Ray scene scripts/sample-scenes/headphones.pov (with studio.inc), rendered 1200x1200 by scripts/draw-sample-data.sh; CC0-1.0, drawn by the Zamo developers with scripts/draw-sample-data.sh
mug.jpg: POV-Ray scene scripts/sample-scenes/mug.pov (with studio.inc), rendered 1600x1200 by scripts/draw-sample-data.sh; CC0-1.0, drawn by the Zamo developers with scripts/draw-sample-data.sh
watch.jpg: POV-Ray scene scripts/sample-scenes/watch.pov (with studio.inc), rendered 1800x900 by scripts/draw-sample-data.sh; CC0-1.0, drawn by the Zamo developers with scripts/draw-sample-data.sh
EOF

echo "Frames -> data/bk"
frame wood 500 500
png "$work/wood.png" "$data/bk/wood.png"
frame gold 500 500
png "$work/gold.png" "$data/bk/gold.png"
echo "  drawing simple-white (310x310)"
png "$work/simple-white.svg" "$data/bk/simple-white.png"
echo "  drawing ribbon (800x600)"
png "$work/ribbon.svg" "$data/bk/ribbon.png"

# Every frame must be see-through in the middle.
for f in wood gold simple-white ribbon; do
  file=$data/bk/$f.png
  w=$(vipsheader -f width "$file")
  h=$(vipsheader -f height "$file")
  vips extract_band "$file" "$work/$f-alpha.v" 3
  vips crop "$work/$f-alpha.v" "$work/$f-centre.v" $((w / 4)) $((h / 4)) $((w / 2)) $((h / 2))
  if ! awk -v m="$(vips max "$work/$f-centre.v")" 'BEGIN { exit !(m == 0) }'; then
    echo "draw-sample-data: frame $f.png is not transparent in the centre" >&2
    exit 1
  fi
done

echo "Logo -> data/sy"
echo "  drawing logo (240x80)"
png "$work/logo.svg" "$data/sy/logo.png"

echo "Done:"
(cd "$data" && ls -l samples bk sy | grep -v '^total')
