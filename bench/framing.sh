#!/usr/bin/env bash
# Product framing on the framing test set: mask IoU, fill error and the time
# framing adds to job A on 12 MP pictures. Figures go to bench/RESULTS.md by hand.
# Usage: bench/framing.sh [BUILD_DIR] [ROUNDS]
set -euo pipefail
here=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
root=$(dirname "$here")
build=${1:-$root/build}
cmake --build "$build" --target framing_bench >/dev/null
scratch=$(mktemp -d /tmp/zamo-framing-bench.XXXXXX)
trap 'rm -rf "$scratch"' EXIT
uptime
"$build/bench/framing_bench" "$root/tests/data/framing" "$scratch" "${2:-5}"
uptime
