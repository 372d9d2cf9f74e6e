#!/usr/bin/env bash
# Redraws the README's pictures docs/menu.png and docs/play.png with the
# headless program: the main menu, and a late level a few steps in, reached
# by playing the stored solutions of every level before it in one game.
#
#   tools/levels/make-pictures.sh BUILD_DIR
#
# Needs quarlen-script in BUILD_DIR and ImageMagick's convert.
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
mkdir -p "$root/docs"
convert menu.tga -strip "$root/docs/menu.png"
convert play.tga -strip "$root/docs/play.png"
echo "wrote docs/menu.png and docs/play.png"
