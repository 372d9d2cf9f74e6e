#!/usr/bin/env bash
# The Windows installer under wine on a private X server, as a player without
# administrator rights meets it: a silent install (/S) puts the game into
# %LOCALAPPDATA%\Programs\Quarlen with a Start-menu entry and an entry in
# Apps & features (HKCU); the installed game plays level 1's solution on to
# level 2 and ends through Exit Game; a silent uninstall takes away all of it
# and leaves the player's own %APPDATA%\Quarlen as it was. Prints what was
# installed and what the uninstall left, as a log.
#
#   bash tests/install/windows_setup_test.sh SETUP.EXE NATIVE_BUILD_DIR SOURCE_DIR
set -euo pipefail
export LC_ALL=C
setup=$(cd "$(dirname "${1:?setup program}")" && pwd)/$(basename "$1")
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
  timeout 30 "$wineserver" -k 2>/dev/null || true
  xvfb_cleanup
}
trap cleanup EXIT
xvfb_start || { cat "$work/xvfb.log" >&2; fail "Xvfb did not start"; }
unset SDL_VIDEODRIVER  # the Windows SDL has its own driver
# Waits up to five minutes for every program of the prefix to end.
settle() { timeout 300 "$wineserver" -w || fail "wine's programs did not end after $1"; }

# The prefix, made before anything is installed; what it holds then is what it
# must hold after the uninstall, but for the user's own folder and the
# temporary folder (where an uninstaller runs from a copy of itself).
timeout 300 "$wine" cmd /c exit >/dev/null 2>&1 || fail "wine did not start"
settle "making the prefix"
users="$WINEPREFIX/drive_c/users/$(id -un)"
listing() {
  (cd "$WINEPREFIX/drive_c" && find . -path "./users/$(id -un)/AppData/Local/Temp" -prune -o \
    -path "./users/$(id -un)/Temp" -prune -o -path "./users/$(id -un)/AppData/Roaming/Quarlen" -prune -o -print |
    sort)
}
listing >"$work/before"
key='HKCU\Software\Microsoft\Windows\CurrentVersion\Uninstall\Quarlen'

timeout 300 "$wine" "$setup" /S || fail "the silent install failed (status $?)"
settle "the install"
installed="$users/AppData/Local/Programs/Quarlen"
for f in quarlen.exe uninstall.exe SDL2.dll README.txt LICENSE.txt tools/quarlen-script.exe \
  tools/quarlen-solve.exe data/LEVEL1.QLV data/xen.QBF; do
  [ -f "$installed/$f" ] || fail "the install lacks $f"
done
cmp "$source_dir/data/LEVEL1.QLV" "$installed/data/LEVEL1.QLV" || fail "the installed LEVEL1.QLV differs"
shortcut="$users/AppData/Roaming/Microsoft/Windows/Start Menu/Programs/Quarlen.lnk"
[ -f "$shortcut" ] || fail "no Start-menu entry"
entry=$(timeout 60 "$wine" reg query "$key" 2>/dev/null | tr -d '\r') || fail "no entry in Apps & features"
for value in DisplayName DisplayVersion DisplayIcon UninstallString QuietUninstallString Publisher; do
  grep -q "^ *$value " <<<"$entry" || fail "the Apps & features entry lacks $value"
done
echo "installed: $(cd "$installed" && find . -type f | wc -l) files, $(du -sk "$installed" | cut -f1) KiB"
echo "$entry" | sed -n 's/^ *\([A-Za-z]*\) *REG_[A-Z_]* *\(.*\)/  \1 = \2/p'

# The installed game: level 1's solution at four keys a second, F10 on the
# next level, back to the menu and Exit Game.
expected="$work/expected"
mkdir "$expected"
cp "$installed"/data/*.QBF "$installed/data/LEVEL1.QLV" "$installed/data/LEVEL2.QLV" "$expected/"
sed 's/^wait 1$/wait 0.25/' "$source_dir/levels/LEVEL1.keys" >"$expected/solution.keys"
printf 'wait 1\nkey F10\nkey Esc\nkey Up\nkey Enter\n' >>"$expected/solution.keys"
(cd "$expected" && "$native/quarlen-script" solution.keys) || fail "quarlen-script could not play the solution"
mkdir "$work/elsewhere"
cd "$work/elsewhere"
"$wine" "$installed/quarlen.exe" --scale 1 --replay "$expected/solution.keys" >"$work/quarlen.out" 2>"$work/quarlen.err" &
game_pid=$!
xvfb_wait_window || fail "the installed quarlen.exe shows no window"
user="$users/AppData/Roaming/Quarlen"
status=0
for _ in $(seq 3000); do kill -0 "$game_pid" 2>/dev/null || break; sleep 0.1; done
kill -0 "$game_pid" 2>/dev/null && fail "the installed game did not end"
wait "$game_pid" || status=$?
game_pid=""
[ "$status" -eq 0 ] || { cat "$work/quarlen.err" >&2; fail "the installed game ended with status $status"; }
board() { convert "$1" -depth 8 -crop 640x440+0+0 rgb:- | md5sum; }
[ -f "$user/00000001.TGA" ] || fail "no F10 picture in %APPDATA%\\Quarlen"
[ "$(board "$user/00000001.TGA")" = "$(board "$expected/00000001.TGA")" ] ||
  fail "after the replayed solution the installed game does not show level 2"
settle "the game"
(cd "$user" && find . -type f | sort) >"$work/user-before"

timeout 300 "$wine" "$installed/uninstall.exe" /S || fail "the silent uninstall failed (status $?)"
settle "the uninstall"
[ ! -e "$installed" ] || fail "the uninstall left $(cd "$installed" && find . | tr '\n' ' ')"
[ ! -e "$shortcut" ] || fail "the uninstall left the Start-menu entry"
! timeout 60 "$wine" reg query "$key" >/dev/null 2>&1 || fail "the uninstall left the Apps & features entry"
! timeout 60 "$wine" reg query 'HKCU\Software\Quarlen' >/dev/null 2>&1 || fail "the uninstall left HKCU\\Software\\Quarlen"
settle "the registry queries"
listing >"$work/after"
diff "$work/before" "$work/after" >"$work/left" || fail "the install and uninstall changed the prefix: $(cat "$work/left")"
(cd "$user" && find . -type f | sort) | cmp -s - "$work/user-before" ||
  fail "the uninstall changed %APPDATA%\\Quarlen"
echo "uninstalled: nothing left but %APPDATA%\\Quarlen ($(wc -l <"$work/user-before") files:" \
  "$(tr '\n' ' ' <"$work/user-before" | sed 's|\./||g; s/ $//'))"
echo "Windows installer under wine: silent install, the game played, silent uninstall"
