#!/usr/bin/env bash
# Takes the README's picture: the main window under Xvfb at its design size,
# with the sample pictures in its list. Needs a build (./test.sh or ./run.sh).
set -euo pipefail
cd "$(dirname "$0")/.."
out="${1:-docs/main-window.png}"
bin=build/bin
runtime=$(mktemp -d)
trap 'rm -rf "$runtime"' EXIT
mapfile -t samples < <(find "$bin/samples" -maxdepth 1 -type f \( -iname '*.jpg' -o -iname '*.png' \) | sort)
XDG_RUNTIME_DIR="$runtime" xvfb-run -a -s "-screen 0 1024x700x24" bash -c '
  "$0" "${@:2}" &
  pid=$!
  sleep 4
  id=$(xwininfo -root -tree | awk "/Zamo图片批处理/ {print \$1; exit}")
  import -window "${id:-root}" "$1"
  kill $pid' "$bin/zamo" "$out" "${samples[@]}"
echo "Saved $out"
