#!/usr/bin/env bash
# Draws the product-framing test set (tests/data/framing/) from the bundled
# sample scenes, so that every picture comes with the product's exact outline:
#
#   <scene>-mask.png        the scene rendered with the paper sweep hidden:
#                           alpha of the product alone (255 product, 0 backdrop)
#   <scene>-grey.png        on a light grey sweep, soft shadows, clean
#   <scene>-offwhite.jpg    on an off-white sweep, sensor-like noise, JPEG q75
#   <scene>-gradient.png    on a sweep graded from grey to white, noise
#   <scene>-small-*.{png,jpg} the same three at half size, the mask beside them
#
# Needs povray with its include files and fonts, and vips:
#   scripts/install-deps.sh povray povray-includes fonts-povray
# Takes about 20 minutes on 2 cores.
# Usage: scripts/draw-framing-set.sh [SCENE...]   (default: all four)
set -euo pipefail

here=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
root=$(dirname "$here")
out=$root/tests/data/framing
width=640
height=480
all=(mug handbag headphones watch)
scenes=("$@")
[ ${#scenes[@]} -gt 0 ] || scenes=("${all[@]}")

for tool in povray vips; do
  command -v $tool >/dev/null 2>&1 || { echo "draw-framing-set: $tool missing (scripts/install-deps.sh povray povray-includes fonts-povray)" >&2; exit 1; }
done

# POV-Ray only writes under its working folder and /tmp.
work=$(mktemp -d /tmp/zamo-framing.XXXXXX)
trap 'rm -rf "$work"' EXIT
cp "$here"/sample-scenes/*.pov "$here"/sample-scenes/*.inc "$work"/
mkdir -p "$out"

# render SCENE NAME "POV declarations" [POV-Ray options...] -> $work/NAME.png
render() {
  local scene=$1 name=$2 declarations=$3
  shift 3
  printf '%s\n#include "%s.pov"\n' "$declarations" "$scene" >"$work/$name.pov"
  echo "  rendering $name (${width}x${height})"
  if ! (cd "$work" && povray +I"$name.pov" +O"$name.png" +W"$width" +H"$height" \
          +FN -D -P +L. +A0.2 +AM1 +R3 "$@" >"$name.log" 2>&1); then
    tail -n 30 "$work/$name.log" >&2
    exit 1
  fi
}

# noisy SRC DEST SIGMA SEED: adds Gaussian noise, as a sensor at a high ISO would.
noisy() {
  local w h
  w=$(vipsheader -f width "$1")
  h=$(vipsheader -f height "$1")
  vips gaussnoise "$work/noise.v" "$w" "$h" --sigma "$3" --mean 0 --seed "$4"
  vips add "$1" "$work/noise.v" "$work/sum.v"
  vips cast "$work/sum.v" "$2" uchar
}

half() { vips resize "$1" "$2" 0.5 --kernel linear; }

grey='#declare Paper = rgb <0.80, 0.80, 0.79>;'
offwhite='#declare Paper = rgb <0.95, 0.93, 0.88>;'
gradient='#declare Paper = pigment { gradient x color_map { [0 rgb <0.70, 0.71, 0.73>] [1 rgb <0.97, 0.97, 0.96>] } scale 160 translate <-80, 0, 0> };'

for scene in "${scenes[@]}"; do
  # Noise seeds by the scene's place in the set, so one scene can be drawn again alone.
  seed=1
  for s in "${all[@]}"; do [ "$s" = "$scene" ] && break; seed=$((seed + 3)); done
  render "$scene" "$scene-mask" '#declare Hide_Sweep = 1;' +UA
  vips extract_band "$work/$scene-mask.png" "$work/$scene-alpha.v" 3
  vips copy "$work/$scene-alpha.v" "$out/$scene-mask.png[compression=9,strip]"
  half "$work/$scene-alpha.v" "$work/$scene-alpha-small.v"
  vips copy "$work/$scene-alpha-small.v" "$out/$scene-small-mask.png[compression=9,strip]"

  render "$scene" "$scene-grey" "$grey"
  render "$scene" "$scene-offwhite" "$offwhite"
  render "$scene" "$scene-gradient" "$gradient"

  vips copy "$work/$scene-grey.png" "$out/$scene-grey.png[compression=9,strip]"
  noisy "$work/$scene-offwhite.png" "$work/$scene-offwhite-noisy.v" 3 $((seed++))
  vips copy "$work/$scene-offwhite-noisy.v" "$out/$scene-offwhite.jpg[Q=75,strip]"
  noisy "$work/$scene-gradient.png" "$work/$scene-gradient-noisy.v" 2 $((seed++))
  vips copy "$work/$scene-gradient-noisy.v" "$out/$scene-gradient.png[compression=9,strip]"

  half "$work/$scene-grey.png" "$work/$scene-grey-small.v"
  noisy "$work/$scene-grey-small.v" "$work/$scene-grey-small-noisy.v" 3 $((seed++))
  vips copy "$work/$scene-grey-small-noisy.v" "$out/$scene-small-grey.png[compression=9,strip]"
  half "$work/$scene-offwhite.png" "$work/$scene-offwhite-small.v"
  vips copy "$work/$scene-offwhite-small.v" "$out/$scene-small-offwhite.jpg[Q=75,strip]"
  half "$work/$scene-gradient-noisy.v" "$work/$scene-gradient-small.v"
  vips copy "$work/$scene-gradient-small.v" "$out/$scene-small-gradient.jpg[Q=75,strip]"
done

echo "Done:"
ls -l "$out"
