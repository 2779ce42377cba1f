#!/usr/bin/env bash
# Makes (or tops up) the benchmark corpus in bench/corpus/: BENCH_COUNT
# photo-like JPEGs of 12 MP and as many of 24 MP, at quality 90. Two base scenes
# of 6000x4000 are drawn from fractal colour fields (soft light, hard-edged
# shapes, texture) and per-pixel sensor grain; every picture is a crop or the
# whole of one, turned for every fifth (portrait), with its own colour balance.
# Pictures already there are reused; the stamp below changes when the recipe does.
section=corpus
# shellcheck source=bench/common.sh
. "$(dirname "$0")/common.sh"

CORPUS_RECIPE="fractal-scenes-v2 Q90"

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
