#!/usr/bin/env bash
# Draws the application icon (an envelope under a magnifying glass on a blue tile) with
# ImageMagick at 512 pixels and scales it down to the sizes the program ships: 128, 64, 48, 32.
# The PNG files are committed; run this again only to change the picture.
set -euo pipefail
cd "$(dirname "$0")"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

# The tile: a vertical blue gradient cut to a rounded square.
convert -size 512x512 gradient:'#2f86e8'-'#0d3c86' "$work/gradient.png"
convert -size 512x512 xc:none -fill white -draw 'roundrectangle 16,16 495,495 100,100' "$work/mask.png"
convert "$work/gradient.png" "$work/mask.png" -alpha off -compose CopyOpacity -composite "$work/tile.png"

# The envelope with its flap, and the glass with its handle.
convert "$work/tile.png" \
    -fill '#0a2f66' -stroke none -draw 'roundrectangle 88,150 412,372 26,26' \
    -fill white -draw 'roundrectangle 80,136 404,358 26,26' \
    -fill none -stroke '#2f86e8' -strokewidth 20 -draw 'polyline 98,160 242,270 386,160' \
    -stroke '#0a2f66' -strokewidth 46 -draw 'line 394,398 450,454' \
    -stroke '#ffb424' -strokewidth 34 -draw 'line 394,398 448,452' \
    -fill '#ffffffcc' -stroke '#0a2f66' -strokewidth 38 -draw 'circle 346,348 346,272' \
    -fill none -stroke '#ffb424' -strokewidth 24 -draw 'circle 346,348 346,272' \
    "$work/icon-512.png"

for size in 128 64 48 32; do
    convert "$work/icon-512.png" -filter Lanczos -resize "${size}x${size}" \
        -strip PNG32:"icons/velmora-${size}.png"
done
echo "wrote: $(ls icons/velmora-*.png | tr '\n' ' ')"
