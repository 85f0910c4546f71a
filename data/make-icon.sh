#!/usr/bin/env bash
# Renders sss.svg into the multi-size tray icon sss.ico (needs rsvg-convert and ImageMagick).
# The icon is committed; run this only after changing the drawing.
set -euo pipefail
cd "$(dirname "$0")"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
sizes=(16 22 24 32 48 64)
pngs=()
for size in "${sizes[@]}"; do
  rsvg-convert -w "$size" -h "$size" sss.svg -o "$work/$size.png"
  pngs+=("$work/$size.png")
done
convert "${pngs[@]}" sss.ico
