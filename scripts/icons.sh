#!/usr/bin/env bash
# Renders packaging/morvane.svg into the PNG sizes of the hicolor icon theme,
# packaging/icons/hicolor/NxN/apps/morvane.png, which are committed: run it
# again after changing the SVG; and of those the Windows icon packaging/morvane.ico,
# 16 to 256 pixels; and the web app's icons, hosts/web/icons/morvane-192.png and
# -512.png. Needs Debian's librsvg2-bin (rsvg-convert) and imagemagick.
set -euo pipefail
source "$(dirname "$0")/prologue.sh"
prologue icons.sh "" icons
for size in 16 22 24 32 48 64 128 256; do
  folder=packaging/icons/hicolor/${size}x${size}/apps
  mkdir -p "$folder"
  rsvg-convert --width "$size" --height "$size" --output "$folder/morvane.png" packaging/morvane.svg
  echo "wrote $folder/morvane.png"
done
sizes=()
for size in 16 24 32 48 64 128 256; do
  sizes+=("packaging/icons/hicolor/${size}x${size}/apps/morvane.png")
done
convert "${sizes[@]}" packaging/morvane.ico
echo "wrote packaging/morvane.ico"
# The web app's icons, in the two sizes browsers ask of a manifest.
mkdir -p hosts/web/icons
for size in 192 512; do
  rsvg-convert --width "$size" --height "$size" --output "hosts/web/icons/morvane-$size.png" packaging/morvane.svg
  echo "wrote hosts/web/icons/morvane-$size.png"
done
