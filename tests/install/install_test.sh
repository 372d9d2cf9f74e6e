#!/usr/bin/env bash
# The installed program: `cmake --install` into a scratch prefix, then the
# installed quarlen-script and the installed window program (under Xvfb) run
# from there with a fresh HOME. Everything they write must land in the user
# folder (or the --folder given), never in the installed tree. Also checks the
# desktop entry, the AppStream data and the manual pages (the packages:
# packages_test.sh).
#
#   bash tests/install/install_test.sh BUILD_DIR SOURCE_DIR
set -euo pipefail
export LC_ALL=C
build=$(cd "${1:?build directory}" && pwd)
source_dir=$(cd "${2:?source directory}" && pwd)

fail() { echo "FAIL: $*" >&2; exit 1; }

work=$(mktemp -d)
# shellcheck source=../../scripts/xvfb-lib.sh
. "$source_dir/scripts/xvfb-lib.sh"
cleanup() {
  chmod -R u+w "$work" 2>/dev/null || true
  xvfb_cleanup
}
trap cleanup EXIT

prefix="$work/prefix"
cmake --install "$build" --prefix "$prefix" >/dev/null
for f in bin/quarlen bin/quarlen-script share/quarlen/LEVEL1.QLV share/quarlen/cm9000.QBF \
  share/applications/org.quarlen.Quarlen.desktop share/metainfo/org.quarlen.Quarlen.metainfo.xml \
  share/icons/hicolor/{16x16,22x22,24x24,32x32,48x48,64x64,128x128,256x256}/apps/quarlen.png \
  share/icons/hicolor/scalable/apps/quarlen.svg share/man/man6/quarlen.6.gz share/man/man6/quarlen-script.6.gz \
  share/doc/quarlen/README.md share/doc/quarlen/LICENSE share/doc/quarlen/README-fonts.txt \
  share/doc/quarlen/copyright share/doc/quarlen/changelog.gz; do
  [ -e "$prefix/$f" ] || fail "$f is not installed"
done
if [ -x "$build/quarlen-solve" ]; then
  [ -x "$prefix/bin/quarlen-solve" ] || fail "bin/quarlen-solve is not installed"
  [ -e "$prefix/share/man/man6/quarlen-solve.6.gz" ] || fail "quarlen-solve(6) is not installed"
fi
desktop-file-validate "$prefix/share/applications/org.quarlen.Quarlen.desktop" || fail "desktop entry"
wm_class=$(sed -n 's/^StartupWMClass=//p' "$prefix/share/applications/org.quarlen.Quarlen.desktop")
[ -n "$wm_class" ] || fail "the desktop entry has no StartupWMClass"
# The AppStream data of a build given no addresses names none, and passes
# appstreamcli's checks with the network ones (appstream-util asks for a
# homepage, so only its relaxed checks; the packages stage runs its full ones
# on data with addresses).
metainfo="$prefix/share/metainfo/org.quarlen.Quarlen.metainfo.xml"
if ! grep -q "QUARLEN_HOMEPAGE:STRING=.\+" "$build/CMakeCache.txt"; then
  ! grep -q -e "<url" -e "<screenshot" -e "://" <(grep -v "xmlns" "$metainfo") ||
    fail "the AppStream data names an address no one gave: $(grep -e "<url" -e "<image" "$metainfo")"
fi
appstream=$(appstreamcli validate --pedantic "$metainfo" 2>&1) || fail "AppStream data: $appstream"
echo "appstreamcli validate --pedantic: $(tr '\n' ' ' <<<"$appstream")"
summary=$(sed -n 's|.*<summary>\(.*\)</summary>.*|\1|p' "$metainfo")
[ "${#summary}" -le 35 ] || fail "the AppStream summary has ${#summary} characters (at most 35): $summary"
if command -v appstream-util >/dev/null; then
  appstream-util validate-relax --nonet "$metainfo" >/dev/null ||
    fail "AppStream data: $(appstream-util validate-relax --nonet "$metainfo")"
fi
for page in "$prefix"/share/man/man6/*.6.gz; do
  man_warnings=$(MANWIDTH=80 man --warnings -l "$page" 2>&1 >/dev/null)
  [ -z "$man_warnings" ] || fail "manual page $(basename "$page"): $man_warnings"
done

# The installed tree may not change from here on.
snapshot() { (cd "$prefix" && find . -printf '%p %s %T@ %m\n' | sort); }
chmod -R a-w "$prefix"
before=$(snapshot)

game="$prefix/bin/quarlen"
runner="$prefix/bin/quarlen-script"
export HOME="$work/home"
mkdir "$HOME"
unset XDG_DATA_HOME
user="$HOME/.local/share/quarlen"

# --- Command lines ----------------------------------------------------------
"$game" --help | grep -q "^usage: quarlen " || fail "quarlen --help"
[ "$("$game" --version)" = "quarlen $(sed -n 's/^project(Quarlen VERSION \([0-9.]*\).*/\1/p' "$source_dir/CMakeLists.txt")" ] ||
  fail "quarlen --version: $("$game" --version)"
"$runner" --help | grep -q "^usage: quarlen-script " || fail "quarlen-script --help"
"$runner" --version | grep -qx "quarlen-script [0-9.]*" || fail "quarlen-script --version"
# A bad argument: one line naming it, the usage, status 2 and no window (with
# no display, opening one would end in the start-up message and status 1).
mkfifo "$work/pipe"
for bad in --bogus "--scale 0" "--scale" "--folder $work/missing" extra "--replay $work" "--replay $work/pipe"; do
  status=0
  # shellcheck disable=SC2086
  timeout 20 env -u DISPLAY -u WAYLAND_DISPLAY "$game" $bad >"$work/out" 2>"$work/err" || status=$?
  [ "$status" -eq 2 ] || fail "quarlen $bad: status $status instead of 2"
  head -n 1 "$work/err" | grep -q "^quarlen: .*${bad%% *}" || fail "quarlen $bad: first line $(head -n 1 "$work/err")"
  grep -q "^usage: quarlen" "$work/err" || [ "${bad%% *}" = --folder ] || [ "${bad%% *}" = --replay ] ||
    fail "quarlen $bad: no usage"
  [ ! -s "$work/out" ] || fail "quarlen $bad wrote to standard output"
done
status=0
"$runner" >/dev/null 2>"$work/err" || status=$?
[ "$status" -eq 2 ] && grep -q "^usage: quarlen-script" "$work/err" || fail "quarlen-script without a script"

# --- quarlen-script keeps to the current folder -----------------------------
mkdir "$work/script"
cp "$prefix"/share/quarlen/*.QBF "$work/script/"
printf 'key Down\nkey Down\nkey Down\nkey Enter\nkey Esc\nkey Up\nkey Enter\n' >"$work/script/keys.txt"
(cd "$work/script" && "$runner" keys.txt) || fail "the installed quarlen-script failed"
[ -f "$work/script/QUARLEN.HIG" ] || fail "quarlen-script did not make QUARLEN.HIG in its folder"
[ ! -e "$HOME/.local" ] || fail "quarlen-script wrote into the home folder"

# --- The window program -----------------------------------------------------
if ! command -v Xvfb >/dev/null || ! command -v xdotool >/dev/null || ! command -v xprop >/dev/null; then
  fail "Xvfb, xdotool and xprop are needed (scripts/install-deps.sh test)"
fi
xvfb_start || { cat "$work/xvfb.log" >&2; fail "Xvfb did not start"; }
# The server's private settings and data folders go again: the fresh HOME is
# private already, and the program must find its folders below it by itself.
unset XDG_CONFIG_HOME XDG_DATA_HOME

start_game() {  # arguments for quarlen
  "$game" --scale 1 "$@" 2>"$work/game.err" &
  game_pid=$!
  local window=""
  for _ in $(seq 200); do
    window=$(xdotool search --onlyvisible --name '^Quarlen$' 2>/dev/null | tail -n 1 || true)
    [ -n "$window" ] && break
    kill -0 "$game_pid" 2>/dev/null || { cat "$work/game.err" >&2; fail "quarlen $* ended at start"; }
    sleep 0.1
  done
  [ -n "$window" ] || fail "quarlen $*: no window"
  # The window shows our 64 x 64 icon.
  icon=$(xprop -id "$window" _NET_WM_ICON 2>&1)  # read whole: grep -q could end xprop with SIGPIPE
  case "$icon" in *"Icon (64 x 64)"* | *"= 64, 64,"*) ;; *) fail "quarlen $*: the window has no icon" ;; esac
  # The desktop ties the window to its launcher by the window's class.
  class=$(xprop -id "$window" WM_CLASS 2>&1)
  case "$class" in *"\"$wm_class\""*) ;; *) fail "quarlen $*: window class $class, the desktop entry says $wm_class" ;; esac
  sleep 1.5  # the menu draws itself
}
press() { for key in "$@"; do xdotool key "$key"; sleep 0.4; done; }
wait_for_file() {  # path, size
  for _ in $(seq 100); do
    [ "$(stat -c %s "$1" 2>/dev/null || echo none)" = "$2" ] && return 0
    sleep 0.1
  done
  fail "$1 did not appear with $2 bytes"
}
stop_game() {  # a close request from the desktop ends the game with status 0
  kill -TERM "$game_pid"
  local status=0
  wait "$game_pid" || status=$?
  game_pid=""
  [ "$status" -eq 0 ] || { cat "$work/game.err" >&2; fail "quarlen ended with status $status"; }
}

# Viewing the table makes it, in the user folder (made on first need).
start_game
press Down Down Down Return
wait_for_file "$user/QUARLEN.HIG" 0
stop_game

# A screenshot of level 1, which the user's own LEVEL1.QLV (a copy of the
# installed level 5) shadows; XDG_DATA_HOME moves the user folder.
export XDG_DATA_HOME="$work/xdg"
mkdir -p "$XDG_DATA_HOME/quarlen"
cp "$prefix/share/quarlen/LEVEL5.QLV" "$XDG_DATA_HOME/quarlen/LEVEL1.QLV"
start_game --no-cards  # F10 straight away: no level card to close first
press Return
sleep 1
press F10
wait_for_file "$XDG_DATA_HOME/quarlen/00000001.TGA" 307986
stop_game
mkdir "$work/level5"
cp "$prefix"/share/quarlen/*.QBF "$work/level5/"
cp "$prefix/share/quarlen/LEVEL5.QLV" "$work/level5/LEVEL1.QLV"
printf 'key Enter\nwait 1\nkey F10\n' >"$work/level5/keys.txt"
(cd "$work/level5" && "$runner" keys.txt) || fail "quarlen-script could not draw level 5"
# The board (rows 0 ... 439) must match; the status bar's time may differ.
python3 - "$XDG_DATA_HOME/quarlen/00000001.TGA" "$work/level5/00000001.TGA" <<'PY' || fail "the window did not play the user's LEVEL1.QLV"
import sys
def board(name):
    data = open(name, "rb").read()
    top_down = data[17] & 0x20
    rows = [data[786 + 640 * y:786 + 640 * (y + 1)] for y in range(480)]
    if not top_down:
        rows.reverse()
    return b"".join(rows[:440])
sys.exit(0 if board(sys.argv[1]) == board(sys.argv[2]) else 1)
PY
unset XDG_DATA_HOME

# --folder: one folder for everything.
mkdir "$work/pack"
cp "$prefix"/share/quarlen/*.QBF "$prefix/share/quarlen/LEVEL1.QLV" "$work/pack/"
user_before=$(ls -A "$user")
start_game --no-cards --folder "$work/pack"
press Return
sleep 1
press F10
wait_for_file "$work/pack/00000001.TGA" 307986
stop_game
# Only the player's progress in the pack goes to the user folder, in a file
# named after the pack; everything else stays in the pack's folder.
user_after=$(ls -A "$user")
added=$(comm -13 <(echo "$user_before") <(echo "$user_after"))
[ -z "$(comm -23 <(echo "$user_before") <(echo "$user_after"))" ] || fail "--folder: the user folder lost a file"
grep -qx 'progress-pack-[0-9a-f]*\.txt' <<<"$added" && [ "$(wc -l <<<"$added")" -eq 1 ] ||
  fail "--folder: the user folder changed beyond the pack's progress file: $(tr '\n' ' ' <<<"$added")"

after=$(snapshot)
[ "$before" = "$after" ] || fail "the installed tree changed: $(diff <(echo "$before") <(echo "$after") | head -5)"
echo "installed program: reads the installed data, writes only to the user folder or --folder"

# An absolute data folder (-DCMAKE_INSTALL_DATADIR=/somewhere) is where the
# data goes and where the installed window program looks: --level 2 finds
# LEVEL2.QLV there and goes on to open its window, which fails without a
# video driver (status 1); a level it cannot find is refused with the number
# of levels it found there, and the game goes on to its window all the same.
absolute="$work/absolute"
launcher=$(sed -n 's/^CMAKE_CXX_COMPILER_LAUNCHER:[A-Z]*=//p' "$build/CMakeCache.txt")
cmake -S "$source_dir" -B "$absolute/build" -DCMAKE_BUILD_TYPE=Release -DQUARLEN_TESTS=OFF \
  ${launcher:+-DCMAKE_CXX_COMPILER_LAUNCHER=$launcher} -DCMAKE_INSTALL_PREFIX="$absolute/prefix" \
  -DCMAKE_INSTALL_DATADIR="$absolute/qdata" >/dev/null
cmake --build "$absolute/build" -j"${QUARLEN_JOBS:-$(nproc)}" >/dev/null
cmake --install "$absolute/build" >/dev/null
[ -f "$absolute/qdata/quarlen/LEVEL2.QLV" ] || fail "-DCMAKE_INSTALL_DATADIR=$absolute/qdata: the data is not there"
[ ! -e "$absolute/prefix/$absolute" ] || fail "the absolute data folder was installed under the prefix"
mkdir "$absolute/home"
levels=$(find "$absolute/qdata/quarlen" -name 'LEVEL*.QLV' | wc -l)
for level in 2 99; do
  status=0
  HOME="$absolute/home" SDL_VIDEODRIVER=none "$absolute/prefix/bin/quarlen" --level "$level" \
    >/dev/null 2>"$work/absolute.err" || status=$?
  [ "$status" -eq 1 ] ||
    fail "an absolute data folder: --level $level ended with $status, not 1: $(cat "$work/absolute.err")"
  refused=no
  ! grep -qx "quarlen: --level $level: There is no level $level (levels 1 to $levels)" "$work/absolute.err" ||
    refused=yes
  [ "$refused" = "$([ "$level" -le "$levels" ] && echo no || echo yes)" ] ||
    fail "an absolute data folder: --level $level, refused: $refused: $(cat "$work/absolute.err")"
done
echo "installed program: an absolute CMAKE_INSTALL_DATADIR is where it finds its data"
