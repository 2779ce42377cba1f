#!/usr/bin/env bash
# Installs what the benchmarks need beyond the build and the tests: the tools
# a user would pick instead, the timers, the upload clients, and libjpeg-turbo's
# own djpeg and cjpeg with free photos for the floor section's corpus.
set -euo pipefail
exec "$(dirname "$0")/../scripts/install-deps.sh" \
  hyperfine graphicsmagick time \
  curl lftp \
  libjpeg-turbo-progs mate-backgrounds
