#!/usr/bin/env bash
# Installs what is missing, builds, and runs the bundled sample job over the
# bundled sample pictures.
set -euo pipefail
cd "$(dirname "$0")"
./scripts/install-deps.sh
cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build build
bin=build/bin
out="$bin/zp"
"$bin/zamo-batch" --job "$bin/samples/sample-job.ini" --out "$out" "$bin/samples"
echo
echo "The processed sample pictures are in: $(cd "$out" && pwd)"
