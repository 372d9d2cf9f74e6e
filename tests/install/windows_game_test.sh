#!/usr/bin/env bash
# The Windows zip under wine on a private X server: unpacked into a folder
# with a space in its name and started from another one, the window program
# must draw the menu as quarlen-script draws it and end with status 0 through
# Exit Game, play a level solution given with --replay on to the next level
# and put F10's picture of it in the user folder (AppData\Roaming\Quarlen);
# its messages land in quarlen.log there, and without a console a failed
# start shows them in a message box. The other two programs (in tools\) must
# run too. The display is set to 150 %: the window keeps the game's pixels.
#
#   bash tests/install/windows_game_test.sh ZIP NATIVE_BUILD_DIR SOURCE_DIR
set -euo pipefail
export LC_ALL=C
zip=$(cd "$(dirname "${1:?zip}")" && pwd)/$(basename "$1")
native=$(cd "${2:?native build directory}" && pwd)
source_dir=$(cd "${3:?source directory}" && pwd)

fail() { echo "FAIL: $*" >&2; exit 1; }

work=$(mktemp -d)
# shellcheck source=../../scripts/xvfb-lib.sh
. "$source_dir/scripts/xvfb-lib.sh"
wine=$(command -v wine64 || command -v wine || echo /usr/lib/wine/wine64)
wineserver=$(command -v wineserver64 || command -v wineserver || echo /usr/lib/wine/wineserver64)
export WINEPREFIX="$work/prefix" WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml="
cleanup() {
  # The prefix's server goes before its folder does.
  timeout 30 "$wineserver" -k 2>/dev/null || true
  xvfb_cleanup
}
trap cleanup EXIT
folder="$work/Program Files"
mkdir "$folder"
(cd "$folder" && unzip -q "$zip")
game=$(find "$folder" -mindepth 1 -maxdepth 1 -type d)
for f in quarlen.exe tools/quarlen-script.exe tools/quarlen-solve.exe SDL2.dll data/LEVEL1.QLV data/xen.QBF \
  README.txt LICENSE.txt README-fonts.txt licences/SDL2.txt; do
  [ -f "$game/$f" ] || fail "the zip lacks $f"
done
# The player's README in Windows' line ends, every line.
[ "$(grep -c $'\r$' "$game/README.txt")" = "$(wc -l <"$game/README.txt")" ] || fail "README.txt has lines without CRLF"
grep -q 'APPDATA%\\Quarlen' "$game/README.txt" || fail "README.txt does not say where the files live"
# A desktop program (no console window), with its version information and
# icon, stripped.
objdump=x86_64-w64-mingw32-objdump
# (Answers are read whole before they are searched: grep -q could end the writer early.)
headers=$("$objdump" -p "$game/quarlen.exe")
grep -q "^Subsystem.*(Windows GUI)" <<<"$headers" || fail "quarlen.exe is not a GUI program"
for program in quarlen tools/quarlen-script tools/quarlen-solve; do
  texts=$(strings -el "$game/$program.exe")
  grep -qx "$(basename "$program").exe" <<<"$texts" || fail "$program.exe has no version information"
  sections=$("$objdump" -h "$game/$program.exe")
  ! grep -q "\.debug" <<<"$sections" || fail "$program.exe is not stripped"
done
# The window program's manifest: per-monitor DPI awareness (v2), Windows 10
# and 11, the common controls of the error box.
python3 - "$game/quarlen.exe" <<'PY' || fail "quarlen.exe lacks its application manifest"
import re, sys
data = open(sys.argv[1], "rb").read()
found = re.search(rb"<assembly .*?</assembly>", data, re.S)
text = found.group(0).decode() if found else ""
for part in ("<dpiAwareness", "PerMonitorV2", "{8e0f7a12-bfb3-4fe8-b9a5-48fd50a15a9a}",
             'name="Microsoft.Windows.Common-Controls"', 'level="asInvoker"'):
    if part not in text:
        sys.exit(f"missing: {part}")
PY
icon_bytes=$(stat -c %s "$source_dir/share/windows/quarlen.ico")
rsrc_bytes=$((16#$("$objdump" -h "$game/quarlen.exe" | awk '$2 == ".rsrc" { print $3 }')))
[ "$rsrc_bytes" -gt "$icon_bytes" ] || fail "quarlen.exe carries no icon ($rsrc_bytes bytes of resources)"
mkdir "$work/elsewhere"
cd "$work/elsewhere"
# The display first: wine's desktop process takes the one it sees at the start.
xvfb_start || { cat "$work/xvfb.log" >&2; fail "Xvfb did not start"; }
unset SDL_VIDEODRIVER  # the Windows SDL has its own driver

# The other programs answer (the prefix is made on this first start).
version=$(sed -n 's/^project(Quarlen VERSION \([0-9.]*\).*/\1/p' "$source_dir/CMakeLists.txt")
out=$(timeout 300 "$wine" "$game/tools/quarlen-script.exe" --version | tr -d '\r')
[ "$out" = "quarlen-script $version" ] || fail "quarlen-script.exe --version: $out"
out=$(timeout 120 "$wine" "$game/tools/quarlen-solve.exe" "$game/data/LEVEL1.QLV" 2>/dev/null | tr -d '\r')
grep -qx "key Enter" <<<"$out" || fail "quarlen-solve.exe did not solve level 1"
user="$WINEPREFIX/drive_c/users/$(id -un)/AppData/Roaming/Quarlen"
# A display scaled to 150 % (144 dots an inch): the window's pixels must stay
# the game's own, whole factors of 640 x 480 (checked with the menu below).
timeout 120 "$wine" reg add 'HKCU\Control Panel\Desktop' /v LogPixels /t REG_DWORD /d 144 /f >/dev/null 2>&1 ||
  fail "could not set the display's scale"

# A bad argument: status 2, the line on standard error and in the log.
status=0
timeout 120 "$wine" "$game/quarlen.exe" --bogus >"$work/out" 2>"$work/err" || status=$?
[ "$status" -eq 2 ] || fail "quarlen.exe --bogus: status $status"
grep -q "^quarlen: .*--bogus" "$work/err" || fail "quarlen.exe --bogus said: $(head -n 1 "$work/err")"
grep -q "^quarlen: .*--bogus" "$user/quarlen.log" 2>/dev/null || fail "quarlen.log does not hold the message"
rm "$user/quarlen.log"

# What the menu and level 2 look like, from the native quarlen-script.
expected="$work/expected"
mkdir "$expected"
# The zip's own fonts and levels, so that the two programs play the same files.
cp "$game"/data/*.QBF "$game/data/LEVEL1.QLV" "$game/data/LEVEL2.QLV" "$expected/"
printf 'dump menu.tga\n' >"$expected/menu.keys"
# Level 1's solution at four keys a second, a picture of what follows, back
# to the menu and Exit Game (Up from the first entry).
sed 's/^wait 1$/wait 0.25/' "$source_dir/levels/LEVEL1.keys" >"$work/solution.keys"
printf 'wait 1\nkey F10\nkey Esc\nkey Up\nkey Enter\n' >>"$work/solution.keys"
cp "$work/solution.keys" "$expected/"
(cd "$expected" && "$native/quarlen-script" menu.keys && "$native/quarlen-script" solution.keys) ||
  fail "quarlen-script could not draw the expected screens"
convert "$expected/menu.tga" -depth 8 "rgb:$work/menu.rgb"


start_game() {  # arguments for quarlen.exe
  "$wine" "$game/quarlen.exe" --scale 1 "$@" >"$work/quarlen.out" 2>"$work/quarlen.err" &
  game_pid=$!
  xvfb_wait_window || fail "quarlen.exe $*: no window"
}
wait_for_file() {  # path, size; up to five minutes
  for _ in $(seq 3000); do
    [ "$(stat -c %s "$1" 2>/dev/null || echo none)" = "$2" ] && return 0
    sleep 0.1
  done
  fail "$1 did not appear with $2 bytes"
}
end_status() {  # waits up to five minutes for the game to end by itself; sets status
  status=0
  for _ in $(seq 3000); do kill -0 "$game_pid" 2>/dev/null || break; sleep 0.1; done
  kill -0 "$game_pid" 2>/dev/null && fail "quarlen.exe $1 did not end"
  wait "$game_pid" || status=$?
  game_pid=""
}

# Started as from the desktop, without standard streams (start /unix), a
# failed start shows its message in a box; Enter closes it, the status stays.
"$wine" start /wait /unix "$game/quarlen.exe" --bogus >/dev/null 2>&1 &
game_pid=$!
xvfb_wait_window || fail "quarlen.exe --bogus without a console: no message box"
box=$(xdotool getwindowgeometry "$window")
case "$box" in *"Geometry: 640x480"*) fail "quarlen.exe --bogus without a console opened the game's window" ;; esac
xdotool key Return
end_status "--bogus (its message box)"
[ "$status" -eq 2 ] || fail "quarlen.exe --bogus without a console: status $status"
grep -q "^quarlen: .*--bogus" "$user/quarlen.log" 2>/dev/null || fail "quarlen.log does not hold the message"
rm "$user/quarlen.log"

# The menu: the window's pixels, once drawn, are the dump's (the palette has
# six bits a channel; the window and the dump widen them to eight each in
# their own way, so the top six bits are compared).
same_picture() {  # two raw RGB files
  python3 - "$1" "$2" <<'PY'
import sys
a, b = (open(name, "rb").read() for name in sys.argv[1:])
sys.exit(0 if len(a) == len(b) and bytes(x >> 2 for x in a) == bytes(x >> 2 for x in b) else 1)
PY
}
start_game
geometry=$(xdotool getwindowgeometry "$window")
grep -q "Geometry: 640x480" <<<"$geometry" || fail "--scale 1 on a display at 150 %: $geometry"
drawn=""
for _ in $(seq 300); do
  if import -silent -window "$window" -depth 8 "rgb:$work/window.rgb" 2>/dev/null &&
    same_picture "$work/window.rgb" "$work/menu.rgb"; then
    drawn=1
    break
  fi
  sleep 0.1
done
[ -n "$drawn" ] || fail "the window does not show quarlen-script's menu"
# Up from the first entry marks Exit Game; once the window shows that, Enter.
xdotool key Up
moved=""
for _ in $(seq 300); do
  import -silent -window "$window" -depth 8 "rgb:$work/window.rgb" 2>/dev/null &&
    ! same_picture "$work/window.rgb" "$work/menu.rgb" && { moved=1; break; }
  sleep 0.1
done
[ -n "$moved" ] || fail "Up did not move the menu's mark"
xdotool key Return
end_status "(Exit Game from the menu)"
[ "$status" -eq 0 ] || { cat "$work/quarlen.err" >&2; fail "Exit Game: status $status"; }

# A replayed solution reaches level 2, whose board F10's picture in the user
# folder shows (the status bar's time and points may differ), and its Exit
# Game ends with 0.
start_game --replay "$work/solution.keys"
wait_for_file "$user/00000001.TGA" 307986
end_status "--replay (its Exit Game)"
[ "$status" -eq 0 ] || { cat "$work/quarlen.err" >&2; fail "the replay's Exit Game: status $status"; }
board() { convert "$1" -depth 8 -crop 640x440+0+0 rgb:- | md5sum; }
[ "$(board "$user/00000001.TGA")" = "$(board "$expected/00000001.TGA")" ] ||
  fail "after the replayed solution the window does not show level 2"
[ ! -e "$user/quarlen.log" ] || fail "quarlen.exe logged: $(cat "$user/quarlen.log")"
echo "Windows zip under wine: menu, F10, a replayed solution and Exit Game as the native program"
