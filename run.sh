#!/usr/bin/env bash
# Installs what is missing, builds, and starts Zamo with the bundled sample
# pictures in its list. Without a display it runs the bundled sample job with
# zamo-batch instead and says where the results are.
set -euo pipefail
cd "$(dirname "$0")"
./scripts/install-deps.sh
cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build build
bin=build/bin
mapfile -t samples < <(find "$bin/samples" -maxdepth 1 -type f \( -iname '*.jpg' -o -iname '*.png' -o -iname '*.gif' -o -iname '*.bmp' -o -iname '*.tiff' \) | sort)

if [ -n "${DISPLAY:-}${WAYLAND_DISPLAY:-}" ]; then
  exec "$bin/zamo" "${samples[@]}"
fi

echo "No display found: running the sample job with zamo-batch instead of the window."
out="$bin/zp"
"$bin/zamo-batch" --job "$bin/samples/sample-job.ini" --out "$out" "${samples[@]}"
echo
echo "The processed sample pictures are in: $(cd "$out" && pwd)"
