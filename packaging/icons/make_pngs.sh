#!/usr/bin/env bash
# Makes the icon's PNG sizes from its SVG with rsvg-convert (Debian: librsvg2-bin). The PNGs
# are committed, so that building needs no SVG renderer; run this after changing the SVG.
set -euo pipefail
cd "$(dirname "$0")"
id=io.github.ballsonatable.Balls
for size in 16 24 32 48 64 128 256; do
  rsvg-convert -w "$size" -h "$size" "$id.svg" -o "$id-$size.png"
done
