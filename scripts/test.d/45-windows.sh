#!/usr/bin/env bash
# The game cross-built for Windows with mingw-w64 (scripts/build-windows.sh:
# SDL2 from Debian's source, cached), run under wine: quarlen-script plays
# every level solution, and a session that saves a screenshot, the highscore
# table (made, then replaced) and a level must leave exactly the files and
# screens the native build leaves; then the zip's window program on a private
# X server (tests/install/windows_game_test.sh), the installer's silent install,
# play and uninstall (tests/install/windows_setup_test.sh), and a second build
# that must give the same zip and installer. The native program it is
# compared with is the Release stage's quarlen-script: the stage starts once
# that is built (a mark of the Release stage).
# after: 20-release:programs
set -euo pipefail
cd "$(dirname "$0")/../.."
root=$(pwd)
QUARLEN_WERROR=ON scripts/build-windows.sh build/windows-game
build=build/windows-game/game
# The native program to compare with: the play configuration's tree.
. scripts/release-tree.sh
native=$release_tree
release_tree_ready quarlen-script

wine=$(command -v wine64 || command -v wine || echo /usr/lib/wine/wine64)
export WINEPREFIX="$root/$build/wineprefix" WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml="
# A stand-in named quarlen-script, so the shell tests run the Windows program.
mkdir -p "$build/under-wine"
cat >"$build/under-wine/quarlen-script" <<WRAPPER
#!/bin/sh
exec "$wine" "$root/$build/quarlen-script.exe" "\$@"
WRAPPER
chmod +x "$build/under-wine/quarlen-script"
"$build/under-wine/quarlen-script" --version | tr -d '\r' | grep -qx "quarlen-script [0-9.]*"

bash tests/level_solutions.sh "$build/under-wine" .

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
for side in native windows; do
  mkdir "$work/$side"
  cp data/*.QBF data/LEVEL1.QLV data/LEVEL2.QLV "$work/$side/"
  cat >"$work/$side/session.keys" <<'KEYS'
# a game lost on time, with a screenshot
key Enter
wait 2
key Right
key F10
wait 200
dump timeup.tga
key Enter
wait 200
key Enter
wait 200
key Enter
dump gameover.tga
key Enter
type ANNA
key Enter
dump table.tga
# a second one, which replaces the table
key Enter
wait 1
key Enter
wait 2
key Right
wait 200
key Enter
wait 200
key Enter
wait 200
key Enter
key Enter
type BO
key Enter
dump table2.tga
# a level saved in the editor
key Enter
wait 1
key Down
key Enter
key Esc
key Right
key Enter
key F1
type mine
key Enter
dump editor.tga
key Esc
key Up
key Enter
KEYS
done
(cd "$work/native" && "$root/$native/quarlen-script" session.keys)
(cd "$work/windows" && "$root/$build/under-wine/quarlen-script" session.keys)
for f in 00000001.TGA QUARLEN.HIG MINE.QLV timeup.tga gameover.tga table.tga table2.tga editor.tga; do
  cmp "$work/native/$f" "$work/windows/$f" || { echo "$f differs between the native and the Windows build" >&2; exit 1; }
done
left=$(cd "$work/windows" && ls -A | grep -v -x -e '.*\.QBF' -e 'LEVEL[12]\.QLV' -e session.keys \
  -e 00000001.TGA -e QUARLEN.HIG -e MINE.QLV -e '.*\.tga' || true)
[ -z "$left" ] || { echo "the Windows build left other files: $left" >&2; exit 1; }
echo "Windows build under wine: level solutions and the saving session match the native build"

version=$(sed -n 's/^project(Quarlen VERSION \([0-9.]*\).*/\1/p' CMakeLists.txt)
name="quarlen-$version-windows-x64"
bash tests/install/windows_game_test.sh "build/windows-game/$name.zip" "$native" .
bash tests/install/windows_setup_test.sh "build/windows-game/$name-setup.exe" "$native" .

# Built again in another folder, the zip and the installer are the same bytes.
scripts/build-windows.sh build/windows-game-again >/dev/null 2>&1 ||
  { echo "the second Windows build failed" >&2; exit 1; }
for f in "$name.zip" "$name-setup.exe"; do
  cmp "build/windows-game/$f" "build/windows-game-again/$f" ||
    { echo "$f differs between two builds" >&2; exit 1; }
  echo "measured: $f $(stat -c %s "build/windows-game/$f") bytes, sha256 $(sha256sum "build/windows-game/$f" | cut -c1-64)," \
    "the same from two builds"
done
