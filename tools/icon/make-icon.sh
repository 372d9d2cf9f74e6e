#!/usr/bin/env bash
# Redraws the program's icon from the game's tile pictures: the PNGs and the
# scalable SVG installed under share/icons/hicolor, the Windows icon
# (share/windows/quarlen.ico) and the 64 x 64 pixels the window shows
# (src/platform/icon_pixels.h). Needs ImageMagick and python3.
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
# 128 and 256: whole-pixel enlargements, centred; the small sizes: averages.
for size in 256 128 64 48 32 24 22 16; do
  mkdir -p "share/icons/hicolor/${size}x${size}/apps"
  out="share/icons/hicolor/${size}x${size}/apps/quarlen.png"
  if [ "$size" = 256 ] || [ "$size" = 128 ]; then
    png "$work/icon.pam" -filter point -resize $((size / 40 * 100))% -background none -gravity center \
      -extent "${size}x${size}"
  else
    png "$work/big.png" -filter box -resize "${size}x${size}"
  fi
done
# The scalable icon: the same 40 x 40 pixels as squares, one rectangle per run
# of a colour in a row, on a 40 x 40 canvas.
python3 - "$work/icon.pam" share/icons/hicolor/scalable/apps/quarlen.svg <<'PY'
import sys
data = open(sys.argv[1], "rb").read()
body = data[data.index(b"ENDHDR\n") + 7:]
size = 40
rows = []
for y in range(size):
    x = 0
    while x < size:
        px = body[4 * (y * size + x):4 * (y * size + x) + 4]
        end = x + 1
        while end < size and body[4 * (y * size + end):4 * (y * size + end) + 4] == px:
            end += 1
        if px[3]:
            rows.append('<rect x="%d" y="%d" width="%d" height="1" fill="#%02x%02x%02x"/>' % (x, y, end - x, *px[:3]))
        x = end
with open(sys.argv[2], "w") as out:
    out.write('<?xml version="1.0" encoding="UTF-8"?>\n')
    out.write('<svg xmlns="http://www.w3.org/2000/svg" width="40" height="40" viewBox="0 0 40 40" '
              'shape-rendering="crispEdges">\n')
    out.write("\n".join(rows) + "\n</svg>\n")
PY
# The Windows icon: the PNGs themselves as its images (16 to 256 pixels).
mkdir -p share/windows
python3 - share/windows/quarlen.ico share/icons/hicolor/{16x16,24x24,32x32,48x48,64x64,256x256}/apps/quarlen.png <<'PY'
import struct, sys
images = [open(name, "rb").read() for name in sys.argv[2:]]
out = struct.pack("<HHH", 0, 1, len(images))
offset = 6 + 16 * len(images)
for png in images:
    width, height = struct.unpack(">II", png[16:24])
    out += struct.pack("<BBBBHHII", width % 256, height % 256, 0, 0, 1, 32, len(png), offset)
    offset += len(png)
open(sys.argv[1], "wb").write(out + b"".join(images))
PY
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
