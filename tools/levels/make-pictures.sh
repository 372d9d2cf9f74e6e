#!/usr/bin/env bash
# Redraws the README's pictures docs/menu.png and docs/play.png with the
# headless program: the main menu, and level 1 two steps into the game.
#
#   tools/levels/make-pictures.sh BUILD_DIR
#
# Needs quarlen-script in BUILD_DIR and ImageMagick's convert.
set -euo pipefail
build="$(cd "$1" && pwd)"
root="$(cd "$(dirname "$0")/../.." && pwd)"
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
cp "$root"/data/*.QBF "$root/data/LEVEL1.QLV" "$work"/
cd "$work"
printf 'wait 1\ndump menu.tga\n' >menu.txt
printf 'key Enter\nwait 1\nkey Right\nwait 1\nkey Right\nwait 3\ndump play.tga\n' >play.txt
"$build/quarlen-script" menu.txt
"$build/quarlen-script" play.txt
mkdir -p "$root/docs"
convert menu.tga -strip "$root/docs/menu.png"
convert play.tga -strip "$root/docs/play.png"
echo "wrote docs/menu.png and docs/play.png"
