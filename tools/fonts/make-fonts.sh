#!/bin/sh
# Rebuilds the game's three glyph files data/xen.QBF, data/arial.QBF and data/cm9000.QBF.
# Run by hand from anywhere: tools/fonts/make-fonts.sh
# Needs g++, pkg-config, libfreetype-dev, fonts-dejavu-core and xfonts-base (Debian packages).
set -eu

here=$(cd "$(dirname "$0")" && pwd)
root=$(cd "$here/../.." && pwd)
dejavu=/usr/share/fonts/truetype/dejavu
misc=/usr/share/fonts/X11/misc

for f in "$dejavu/DejaVuSans-Bold.ttf" "$dejavu/DejaVuSans.ttf" "$misc/7x13.pcf.gz"; do
    if [ ! -r "$f" ]; then
        echo "make-fonts: $f is missing (apt-get install fonts-dejavu-core xfonts-base)" >&2
        exit 1
    fi
done

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
g++ -std=c++20 -O2 -Wall -Wextra -Werror "$here/qbfmake.cpp" -o "$work/qbfmake" \
    $(pkg-config --cflags --libs freetype2)

mkdir -p "$root/data"
# Menu items: a wide, bold face, capitals in rows 1 to 8, descenders down to row 10
# (rows 11 and 12 of the highlight colours are dark, so the face keeps out of them).
"$work/qbfmake" make "$dejavu/DejaVuSans-Bold.ttf" "$root/data/xen.QBF" \
    --size 17 11 --ascent 8 --hint auto --extra 1
# Credits line: the plain face at its natural width, set low in the 12 rows, where
# the credits colours are brightest.
"$work/qbfmake" make "$dejavu/DejaVuSans.ttf" "$root/data/arial.QBF" \
    --size 11 11 --ascent 10 --hint auto
# Everything else: a public-domain 7 x 13 terminal face in cells of 8, the first column blank.
"$work/qbfmake" make "$misc/7x13.pcf.gz" "$root/data/cm9000.QBF" \
    --ascent 10 --cell 8

# With PREVIEW=DIR, also draw sample lines of each font as PGM pictures into DIR.
if [ -n "${PREVIEW:-}" ]; then
    mkdir -p "$PREVIEW"
    all="!\"#\$%&'()*+,-./0123456789:;<=>?@ABCDEFGHIJKLMNOPQRSTUVWXYZ[\\]^_\`{|}~"
    lower="abcdefghijklmnopqrstuvwxyz"
    "$work/qbfmake" preview "$root/data/xen.QBF" 2 3 "$PREVIEW/xen.pgm" \
        "Start Game" "Level Editor" "Information" "Highscores" "Exit Game" "$all" "$lower"
    "$work/qbfmake" preview "$root/data/arial.QBF" 1 3 "$PREVIEW/arial.pgm" "$all" "$lower"
    "$work/qbfmake" preview "$root/data/cm9000.QBF" 0 3 "$PREVIEW/cm9000.pgm" "$all" "$lower"
fi
