#!/usr/bin/env bash
# Redraws the README's pictures docs/menu.png and docs/play.png with the
# headless program: the main menu, and a late level a few steps in, reached
# by playing the stored solutions of every level before it in one game; and
# docs/levels.png, a contact sheet of every level's board as the game first
# shows it, ten levels (a chapter) a row.
#
#   tools/levels/make-pictures.sh BUILD_DIR
#
# Needs quarlen-script in BUILD_DIR and ImageMagick's convert and montage.
set -euo pipefail
build="$(cd "$1" && pwd)"
root="$(cd "$(dirname "$0")/../.." && pwd)"
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
cp "$root"/data/*.QBF "$root"/data/LEVEL*.QLV "$work"/
shown=33
cd "$work"
printf 'wait 1\ndump menu.tga\n' >menu.txt
{
  printf 'key Enter\nwait 1\n'
  for ((n = 1; n < shown; n++)); do
    # Each solution starts from the menu: leave out its Enter and first wait.
    grep -v '^#' "$root/levels/LEVEL$n.keys" | tail -n +3
    printf 'wait 1\n'
  done
  grep -v '^#' "$root/levels/LEVEL$shown.keys" | tail -n +3 | head -n 24
  printf 'wait 1\ndump play.tga\n'
} >play.txt
"$build/quarlen-script" menu.txt
"$build/quarlen-script" play.txt
# The contact sheet: each level alone as LEVEL1.QLV, its board dumped as the
# game shows it at the start.
count=0
while [[ -f "$root/data/LEVEL$((count + 1)).QLV" ]]; do count=$((count + 1)); done
mkdir sheet
for ((n = 1; n <= count; n++)); do
  mkdir "sheet/$n"
  cp "$root"/data/*.QBF "sheet/$n/"
  cp "$root/data/LEVEL$n.QLV" "sheet/$n/LEVEL1.QLV"
  printf 'key Enter\nwait 1\ndump board.tga\n' >"sheet/$n/script.txt"
  (cd "sheet/$n" && "$build/quarlen-script" script.txt >/dev/null)
  convert "sheet/$n/board.tga" -crop 640x440+0+0 +repage -resize 50% "sheet/$n.png"
done
sheet_tiles=()
for ((n = 1; n <= count; n++)); do sheet_tiles+=("sheet/$n.png"); done
mkdir -p "$root/docs"
montage "${sheet_tiles[@]}" -tile 10x -geometry +4+4 -background '#202020' -strip "$root/docs/levels.png"
convert menu.tga -strip "$root/docs/menu.png"
convert play.tga -strip "$root/docs/play.png"
echo "wrote docs/menu.png, docs/play.png and docs/levels.png"
