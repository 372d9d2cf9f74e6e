#!/usr/bin/env bash
# Redraws the program's icon from the game's tile pictures: the PNGs installed
# under share/icons/hicolor and the 64 x 64 pixels the window shows
# (src/platform/icon_pixels.h). Needs ImageMagick.
#   tools/icon/make-icon.sh [BUILD_DIR]   (default build/icon, configured if missing)
set -euo pipefail
cd "$(dirname "$0")/../.."
build=${1:-build/icon}
[ -f "$build/CMakeCache.txt" ] || cmake -S . -B "$build" -DQUARLEN_TESTS=OFF -DQUARLEN_WINDOW=OFF
cmake --build "$build" --target quarlen-make-icon -j2
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
"$build/quarlen-make-icon" >"$work/icon.pam"
# Whole-pixel enlargement first, so the smaller sizes are plain averages of it.
convert "$work/icon.pam" -filter point -resize 800% "$work/big.png"
png() { convert "$@" -strip -define png:exclude-chunks=date,time "PNG32:$out"; }
for size in 256 64 48 32; do
  mkdir -p "share/icons/hicolor/${size}x${size}/apps"
  out="share/icons/hicolor/${size}x${size}/apps/quarlen.png"
  if [ "$size" = 256 ]; then
    png "$work/icon.pam" -filter point -resize 600% -background none -gravity center -extent 256x256
  else
    png "$work/big.png" -filter box -resize "${size}x${size}"
  fi
done
{
  echo "// The window's icon, 64 x 64 RGBA, drawn by tools/icon/make-icon.sh from the"
  echo "// tile pictures. Generated: do not edit."
  echo "#pragma once"
  echo
  echo "#include <cstdint>"
  echo
  echo "inline constexpr int kIconSize = 64;"
  echo "inline constexpr uint8_t kIconPixels[kIconSize * kIconSize * 4] = {"
  convert share/icons/hicolor/64x64/apps/quarlen.png rgba:- | od -An -v -tu1 -w16 |
    sed 's/^ *//; s/  */, /g; s/^/    /; s/$/,/'
  echo "};"
} >src/platform/icon_pixels.h
echo "icon written"
