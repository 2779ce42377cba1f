#!/usr/bin/env bash
# Soak of the hot folder: WATCH_COUNT pictures (default 1000) dropped into a
# watched folder by WATCH_WRITERS writer threads (default 24) with pauses inside
# their writes of up to 3 s and random renames; zamo-batch --watch with the
# default 2 s settle window. Prints the counts of partial pictures made and
# originals lost (both must be 0) and the latency from last write to output.
# Needs only python3 and the built zamo-batch.
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
repo=$(dirname "$here")
ZAMO_BATCH=${ZAMO_BATCH:-$repo/build/bin/zamo-batch}
[ -x "$ZAMO_BATCH" ] || { echo "no zamo-batch at $ZAMO_BATCH" >&2; exit 1; }
exec python3 "$here/watch_soak.py" --zamo-batch "$ZAMO_BATCH" --work "$here/out/watch-soak" \
  --count "${WATCH_COUNT:-1000}" --writers "${WATCH_WRITERS:-24}" --settle "${WATCH_SETTLE:-2}"
