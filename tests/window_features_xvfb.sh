#!/usr/bin/env bash
# The window as players expect it, on a virtual X server: the game pauses
# while minimised and by the Pause key; the window keeps its minimum size
# where a window manager honours it and scales a smaller picture down where
# none does; F11 without a window manager gives a whole-factor centred
# picture; the icon is set; size and fullscreen survive a restart and a
# damaged settings file is ignored; a play recorded in the window replays
# headless to the same screen, bonus stones included; many starts in a row on
# a busy machine all succeed; a window destroyed by another client ends the
# program with status 0.
#
# Usage: bash tests/window_features_xvfb.sh BUILD_DIR SOURCE_DIR
set -uo pipefail

build=$(cd "${1:?build directory}" && pwd)
source_dir=$(cd "${2:?source directory}" && pwd)
game="$build/quarlen"
runner="$build/quarlen-script"
python=/usr/bin/python3

fail() { echo "FAIL: $*" >&2; exit 1; }

tools_present() {
  command -v Xvfb >/dev/null && command -v xdotool >/dev/null && command -v xwd >/dev/null &&
    command -v xprop >/dev/null && command -v convert >/dev/null && command -v openbox >/dev/null &&
    [ -x "$python" ] && "$python" -c "import Xlib" 2>/dev/null
}
tools_present || "$source_dir/scripts/install-deps.sh" || echo "could not install the test's packages" >&2
if ! command -v Xvfb >/dev/null; then
  echo "SKIP: no X server can be started here"
  exit 0
fi
tools_present || fail "xdotool, xwd, xprop, ImageMagick's convert, openbox or python3-xlib is missing"
[ -x "$game" ] && [ -x "$runner" ] || fail "quarlen and quarlen-script must be built in $build"

work=$(mktemp -d)
busy_pids=""
# shellcheck source=../scripts/xvfb-lib.sh
. "$source_dir/scripts/xvfb-lib.sh"
cleanup() {
  local pid
  for pid in $busy_pids; do kill "$pid" 2>/dev/null; done
  xvfb_cleanup
}
trap cleanup EXIT
if ! xvfb_start; then
  echo "SKIP: no X server can be started here:"
  sed 's/^/  /' "$work/xvfb.log"
  exit 0
fi

# A level of our own: the figure at the left of row 10 facing right, eight
# bonus stones in front of it, walkable stones behind them, and one stone far
# away so that the level is not cleared.
"$python" - "$work/level.qlv" <<'EOF'
import sys
rows = [[" "] * 32 for _ in range(22)]
rows[10][2] = "K"
for c in range(3, 11): rows[10][c] = "N"
for c in range(11, 20): rows[10][c] = "H"
rows[0][31] = "G"
open(sys.argv[1], "wb").write("".join("".join(r) for r in rows).encode())
EOF

# Compares a screenshot (PPM) with a dump (TGA): the picture at the largest
# whole factor that fits, centred, or scaled down to fit when the window is
# smaller. Rows from MASK_FROM_Y and columns from MASK_FROM_X on (picture
# pixels) are left out: the Time field of a level that runs on.
cat > "$work/compare.py" <<'EOF'
import os, sys
from xvfb_pictures import read_ppm, read_tga


if sys.argv[1] == "status-table":  # digests of the status bars of dumps s0.tga, s1.tga, ...
    import hashlib
    for n in range(int(sys.argv[3])):
        palette, pixels = read_tga(f"{sys.argv[2]}/s{n}.tga")
        rows = b"".join(palette[p] for p in pixels[640 * 460:640 * 480])
        print(hashlib.sha1(rows).hexdigest(), n)
    sys.exit(0)
width, height, shot = read_ppm(sys.argv[1])
if sys.argv[2] == "status-bar":  # a digest of the bottom 20 picture rows
    import hashlib
    print(hashlib.sha1(shot[3 * width * (height - 20 * height // 480):]).hexdigest())
    sys.exit(0)
palette, pixels = read_tga(sys.argv[2])
dim = len(sys.argv) > 3 and sys.argv[3] == "dimmed"
mask_y, mask_x = int(os.environ.get("MASK_FROM_Y", 9999)), int(os.environ.get("MASK_FROM_X", 9999))
scale = min(width // 640, height // 480)
if scale >= 1:
    w, h = 640 * scale, 480 * scale
elif width * 480 <= height * 640:
    w, h = width, width * 480 // 640
else:
    w, h = height * 640 // 480, height
left, top = (width - w) // 2, (height - h) // 2
wrong, first = 0, None
for y in range(height):
    for x in range(width):
        got = shot[3 * (y * width + x):3 * (y * width + x) + 3]
        if left <= x < left + w and top <= y < top + h:
            sx, sy = (x - left) * 640 // w, (y - top) * 480 // h
            if sy >= mask_y and sx >= mask_x:
                continue
            want = palette[pixels[640 * sy + sx]]
            if dim:
                want = bytes(c * 2 // 5 for c in want)
                if abs(x - width // 2) < 80 * max(1, scale) and abs(y - height // 2) < 30 * max(1, scale):
                    continue  # the notice
        else:
            want = b"\0\0\0"
        if got != want:
            wrong += 1
            if first is None:
                first = (x, y, got.hex(), want.hex())
print(f"{width}x{height}, picture {w}x{h} at {left},{top}: {wrong} pixels differ"
      + (f" (first at {first[0]},{first[1]}: {first[2]} instead of {first[3]})" if first else ""))
sys.exit(0 if wrong == 0 else 1)
EOF

window_size() { xwininfo -id "$(xvfb_window_id)" | awk '/Width:/ {w = $2} /Height:/ {h = $2} END {print w "x" h}'; }
await_size() {  # size, what
  local size=""
  for _ in $(seq 300); do
    size=$(window_size)
    [ "$size" = "$1" ] && return 0
    sleep 0.1
  done
  fail "$2: the window is $size instead of $1"
}

start_game() {  # run name, arguments ...
  mkdir -p "$work/$1"
  cp -r "$source_dir/data/." "$work/$1/"
  # No level cards: the pictures compared are the game's own.
  (cd "$work/$1" && exec env XDG_CONFIG_HOME="${config:-$work/$1-config}" "$game" --folder . --no-cards "${@:2}") \
    2>"$work/$1.err" &
  game_pid=$!
  window=""
  for _ in $(seq 100); do
    window=$(xvfb_window_id)
    [ -n "$window" ] && break
    kill -0 "$game_pid" 2>/dev/null || { cat "$work/$1.err" >&2; fail "$1: the program ended early"; }
    sleep 0.1
  done
  [ -n "$window" ] || fail "$1: no window"
}

reference() {  # name, script text, level file (optional), its level number (1 unless given)
  mkdir -p "$work/ref-$1"
  cp -r "$source_dir/data/." "$work/ref-$1/"
  [ -n "${3:-}" ] && cp "$3" "$work/ref-$1/LEVEL${4:-1}.QLV"
  printf '%s\n' "$2" > "$work/ref-$1/script.txt"
  (cd "$work/ref-$1" && "$runner" script.txt) || fail "quarlen-script could not draw the reference '$1'"
  mv "$work/ref-$1/screen.tga" "$work/$1.tga"
}

expect_picture() {  # reference, what, [dimmed]
  local result=""
  for _ in $(seq 40); do
    if xvfb_shoot "$work/shot.ppm" && result=$("$python" "$work/compare.py" "$work/shot.ppm" "$work/$1.tga" ${3:-}); then
      echo "$2: $result"
      return 0
    fi
    sleep 0.25
  done
  cp "$work/shot.ppm" "$build/window_features-$1.ppm" 2>/dev/null
  fail "$2: the window does not show the $1 picture: $result"
}

# The rows of the status bar as the window shows them.
status_bar() { xvfb_shoot "$work/bar.ppm" && "$python" "$work/compare.py" "$work/bar.ppm" status-bar; }

end_game() {  # run name
  local status
  kill "$game_pid" 2>/dev/null  # SIGTERM is a close request
  for _ in $(seq 100); do
    kill -0 "$game_pid" 2>/dev/null || break
    sleep 0.1
  done
  wait "$game_pid"
  status=$?
  game_pid=""
  [ "$status" -eq 0 ] || { cat "$work/$1.err" >&2; fail "$1: exit status $status instead of 0"; }
}

# The seconds of play that the status bar of level 1 shows, read off the
# window by comparing it with the status bars that quarlen-script draws after
# 0, 1, 2, ... seconds of play; empty while the bar shows none of them (dimmed,
# hidden, not yet drawn).
seconds_table() {
  local n script
  script="key Enter"
  for n in $(seq 0 179); do script="$script"$'\n'"dump s$n.tga"$'\n'"wait 1"; done
  mkdir -p "$work/ref-seconds"
  cp -r "$source_dir/data/." "$work/ref-seconds/"
  printf '%s\n' "$script" > "$work/ref-seconds/script.txt"
  (cd "$work/ref-seconds" && "$runner" script.txt) || fail "quarlen-script could not draw the status bars"
  "$python" "$work/compare.py" status-table "$work/ref-seconds" 180 > "$work/seconds.txt"
  rm -rf "$work/ref-seconds"
}
seconds_played() {
  local digest
  digest=$(status_bar) || return 0
  awk -v d="$digest" '$1 == d { print $2; exit }' "$work/seconds.txt"
}
now() { date +%s.%N; }

# The game's clock stands still while paused. Pausing and going on are
# events the game takes when it is next scheduled, which on a busy machine
# may be a moment late, so the test does not ask for the very same second:
# over a pause of eight seconds, the seconds of play may grow by no more
# than the real time outside the pause plus a margin of four seconds, which
# a clock that ran on through the pause could never meet.
expect_clock_stands_still() {  # what, command to pause, command to go on
  local before after t0 t1
  for _ in $(seq 100); do
    before=$(seconds_played)
    [ -n "$before" ] && break
    sleep 0.1
  done
  [ -n "$before" ] || fail "$1: the status bar shows no time of level 1"
  t0=$(now)
  eval "$2"
  sleep 8
  eval "$3"
  after=""
  for _ in $(seq 300); do
    after=$(seconds_played)
    [ -n "$after" ] && break
    sleep 0.1
  done
  t1=$(now)
  [ -n "$after" ] || fail "$1: the status bar did not come back after the pause"
  "$python" -c 'import sys; b, a, t0, t1 = map(float, sys.argv[1:]); sys.exit(0 if a - b <= (t1 - t0) - 4 else 1)' \
    "$before" "$after" "$t0" "$t1" ||
    fail "$1: the Time field ran on while paused ($before s of play before, $after s after, $(awk -v a="$t0" -v b="$t1" 'BEGIN { printf "%.1f", b - a }') s later)"
  echo "$1: the Time field stood still ($before s of play before, $after s after)"
}

reference menu "dump screen.tga"
seconds_table
reference exit-highlighted "$(printf 'key Up\ndump screen.tga')"

# --- without a window manager ---------------------------------------------

# F11 gives the whole screen, with the picture at a whole factor, centred.
start_game nowm
expect_picture menu "no window manager"
xdotool key F11
await_size 1280x1024 "F11 without a window manager"
expect_picture menu "F11 without a window manager"
xdotool key F11
await_size 1280x960 "F11 again"
# Nothing honours the minimum size here: a smaller window gets the picture
# scaled down to fit, not cropped.
xdotool windowsize "$(xvfb_window_id)" 400 360
sleep 0.5
expect_picture menu "window forced to 400 x 360"
# The window's icon is set for task bars.
# xprop's whole answer is read before it is searched: a grep -q that stops at
# the first match would end the pipe while xprop still writes, and on a busy
# machine the pipe's status would be xprop's SIGPIPE, not the match.
icon=""
for _ in $(seq 100); do
  icon=$(xprop -id "$(xvfb_window_id)" _NET_WM_ICON 2>&1)
  case "$icon" in *"Icon (64 x 64)"*) break ;; esac
  sleep 0.1
done
case "$icon" in *"Icon (64 x 64)"*) echo "icon: 64 x 64 set" ;; *) fail "the window has no 64 x 64 icon: ${icon:0:200}" ;; esac
end_game nowm

# Size and fullscreen survive a restart.
config="$work/kept-config"
start_game kept
xdotool windowsize "$(xvfb_window_id)" 800 600
await_size 800x600 "window resized"
expect_picture menu "resized to 800 x 600"
xdotool key F11
await_size 1280x1024 "F11 in the resized window"
end_game kept
grep -qx "width=800" "$config/quarlen/settings.ini" && grep -qx "fullscreen=1" "$config/quarlen/settings.ini" ||
  { cat "$config/quarlen/settings.ini" >&2; fail "the settings file does not hold the size and fullscreen"; }
start_game kept-again
await_size 1280x1024 "restarted fullscreen"
expect_picture menu "restarted fullscreen"
xdotool key F11
await_size 800x600 "back from fullscreen"
expect_picture menu "back to the 800 x 600 window it had"
end_game kept-again
# A damaged settings file: one line on standard error, the game starts as
# usual, and the file is written anew when the game ends.
printf 'width=\001\002\nfullscreen=maybe\n' > "$config/quarlen/settings.ini"
start_game damaged
expect_picture menu "damaged settings"
end_game damaged
[ "$(grep -c settings "$work/damaged.err")" = 1 ] || { cat "$work/damaged.err" >&2; fail "no single line about the damaged settings"; }
grep -qx "fullscreen=0" "$config/quarlen/settings.ini" || fail "the damaged settings file was not replaced"
echo "damaged settings: ignored with one line, replaced at the end"
unset config

# A window destroyed by another X client ends the program like a close.
start_game destroyed
"$python" - "$(xvfb_window_id)" <<'EOF' || fail "could not destroy the window"
import sys
from Xlib import display
d = display.Display()
d.create_resource_object("window", int(sys.argv[1])).destroy()
d.sync()
EOF
end_game destroyed
echo "destroyed from outside: status 0"

# Many starts in a row while the machine is busy: every one shows its window
# and ends with status 0 (a replayed Up, Enter is "Exit Game").
printf 'key Up\nwait 0.2\nkey Enter\n' > "$work/exit.txt"
for _ in 1 2; do
  (exec nice -n 19 sh -c 'while :; do :; done') &
  busy_pids="$busy_pids $!"
done
for i in $(seq 25); do
  mkdir -p "$work/start"
  cp -r "$source_dir/data/." "$work/start/"
  status=0
  (cd "$work/start" && XDG_CONFIG_HOME="$work/start-config" timeout 30 "$game" --folder . --replay "$work/exit.txt") \
    2>"$work/start.err" || status=$?
  [ "$status" -eq 0 ] || { cat "$work/start.err" >&2; fail "start $i under load: status $status"; }
done
for pid in $busy_pids; do kill "$pid" 2>/dev/null; done
busy_pids=""
echo "25 starts under load: all ended with status 0"

# --- with a window manager ------------------------------------------------
openbox --sm-disable >"$work/openbox.log" 2>&1 &
wm_pid=$!
sleep 1

# The window manager keeps the window at its minimum size.
start_game minimum
expect_picture menu "framed window"
xdotool windowsize "$(xvfb_window_id)" 300 200
sleep 0.5
size=$(window_size)
[ "$size" = 640x480 ] || fail "the window manager let the window become $size"
echo "minimum size: kept at $size"
end_game minimum

# Minimised for some seconds in a level, and the Pause key: the Time field
# stands where it was; paused by key, the picture is dimmed with a notice.
start_game pause
expect_picture menu "pause"
xdotool key Return
sleep 2
expect_clock_stands_still "minimised" 'xdotool windowminimize "$(xvfb_window_id)"' \
  'xdotool windowactivate "$(xdotool search --name "^Quarlen$" | tail -n 1)" 2>/dev/null'
xdotool key Pause
xvfb_shoot "$work/paused.ppm"
reference level "$(printf 'key Enter\nwait 2\ndump screen.tga')"
MASK_FROM_Y=460 MASK_FROM_X=560 expect_picture level "paused by key" dimmed
xdotool key Pause
expect_clock_stands_still "Pause key" 'xdotool key Pause' 'xdotool key Pause'
end_game pause

# A play recorded in the window replays headless to the same screen, the
# bonus stones' random rewards included.
mkdir -p "$work/record"
start_game record --record "$work/play.txt"
cp "$work/level.qlv" "$work/record/LEVEL1.QLV"
xdotool key Return
sleep 1.5
for _ in $(seq 8); do
  xdotool key Right
  sleep 0.3
done
sleep 1
xvfb_shoot "$work/recorded.ppm"
end_game record
grep -q "^seed " "$work/play.txt" || fail "the recording holds no seed"
# The screen at the recorded close: a dump where the record ends.
script=$(sed '/^close$/d' "$work/play.txt"; printf 'dump screen.tga\n')
reference replayed "$script" "$work/level.qlv"
MASK_FROM_Y=460 MASK_FROM_X=560 "$python" "$work/compare.py" "$work/recorded.ppm" "$work/replayed.tga" ||
  { cat "$work/play.txt" >&2; fail "the replay does not end on the recorded screen"; }
echo "recorded play: replayed headless to the same screen ($(grep -c '^key' "$work/play.txt") keys)"

# A practice game recorded in the window (--level 2 --record): a fall taken
# back with Backspace, a restart with R, and the play replays headless as
# practice to the same screen. Its level stays clearable from every position
# played, so that no "no way on" notice covers the window's picture.
"$python" - "$work/practice.qlv" <<'EOF'
import sys
rows = [[" "] * 32 for _ in range(22)]
rows[10][2] = "K"
for c in range(3, 7): rows[10][c] = "G"
open(sys.argv[1], "wb").write("".join("".join(r) for r in rows).encode())
EOF
start_game practice-record --level 2 --record "$work/practice-play.txt"
cp "$work/practice.qlv" "$work/practice-record/LEVEL2.QLV"
# Up turns and Up again falls; the keys after a fall wait out its animation,
# which throws away the keys typed during it.
for k in Return Right Up Up pause BackSpace BackSpace Right Right r Right; do
  if [ "$k" = pause ]; then sleep 2.5; continue; fi
  xdotool key "$k"
  sleep 0.4
done
sleep 1
xvfb_shoot "$work/practice-recorded.ppm"
end_game practice-record
grep -qx "practice 2" "$work/practice-play.txt" || fail "the practice recording does not say where its game begins"
[ "$(grep -c '^key Backspace$' "$work/practice-play.txt")" -eq 2 ] && grep -qx "key r" "$work/practice-play.txt" ||
  { cat "$work/practice-play.txt" >&2; fail "the practice recording lacks its undo or its restart"; }
script=$(sed '/^close$/d' "$work/practice-play.txt"; printf 'dump screen.tga\n')
reference practice-replayed "$script" "$work/practice.qlv" 2
MASK_FROM_Y=460 MASK_FROM_X=560 "$python" "$work/compare.py" "$work/practice-recorded.ppm" "$work/practice-replayed.tga" ||
  { cat "$work/practice-play.txt" >&2; cp "$work/practice-recorded.ppm" "$build/window_features-practice.ppm"
    fail "the practice replay does not end on the recorded screen"; }
echo "recorded practice: undo and restart replayed headless to the same screen"

echo "PASS: pause, sizes, fullscreen, icon, settings, recording (practice too) and starts behave"
