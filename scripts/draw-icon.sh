#!/usr/bin/env bash
# Draws the program icon (a framed picture with a mountain and a sun) into
# desktop/zamo.png with ImageMagick.
set -euo pipefail
cd "$(dirname "$0")/.."
convert -size 256x256 xc:none \
  -fill '#2f6fb0' -draw 'roundrectangle 8,8 247,247 36,36' \
  -fill '#ffffff' -draw 'rectangle 40,56 215,199' \
  -fill '#9fd3f5' -draw 'rectangle 52,68 203,187' \
  -fill '#f5c542' -draw 'circle 165,100 165,122' \
  -fill '#3c9a4a' -draw 'polygon 52,187 110,110 150,160 172,136 203,187' \
  desktop/zamo.png
