#!/usr/bin/env bash
# The game in a real window on a virtual X server: the menu must show exactly
# what the headless runner draws, the keys must reach the game (and Alt+Enter,
# F11 must not), and "Exit Game" as well as closing the window end the program
# with status 0.
#
# Usage: bash tests/window_xvfb.sh BUILD_DIR SOURCE_DIR
set -uo pipefail

build=$(cd "${1:?build directory}" && pwd)
source_dir=$(cd "${2:?source directory}" && pwd)
game="$build/quarlen"
runner="$build/quarlen-script"
python=/usr/bin/python3

fail() { echo "FAIL: $*" >&2; exit 1; }

tools_present() {
  command -v Xvfb >/dev/null && command -v xdotool >/dev/null && command -v xwd >/dev/null &&
    command -v convert >/dev/null && command -v openbox >/dev/null && [ -x "$python" ] && "$python" -c "import Xlib" 2>/dev/null
}
if ! tools_present; then
  echo "Installing what the window test needs ..."
  "$source_dir/scripts/install-deps.sh" || echo "could not install the test's packages" >&2
fi
if ! command -v Xvfb >/dev/null; then
  echo "SKIP: no X server can be started here (Xvfb is not installed and could not be installed)"
  exit 0
fi
tools_present || fail "xdotool, xwd, ImageMagick's convert, openbox or python3-xlib is missing"
[ -x "$game" ] || fail "$game was not built"
[ -x "$runner" ] || fail "$runner was not built"

work=$(mktemp -d)
window=""
# shellcheck source=../scripts/xvfb-lib.sh
. "$source_dir/scripts/xvfb-lib.sh"
trap xvfb_cleanup EXIT

if ! xvfb_start; then
  echo "SKIP: no X server can be started here:"
  sed 's/^/  /' "$work/xvfb.log"
  exit 0
fi

# What the headless runner shows for the same start, and after Up.
reference() {  # name, script text
  mkdir -p "$work/ref-$1"
  cp -r "$source_dir/data/." "$work/ref-$1/"
  printf '%s\n' "$2" > "$work/ref-$1/script.txt"
  (cd "$work/ref-$1" && "$runner" script.txt) || fail "quarlen-script could not draw the reference '$1'"
  mv "$work/ref-$1/screen.tga" "$work/$1.tga"
}
reference menu "dump screen.tga"
reference exit-highlighted "$(printf 'key Up\ndump screen.tga')"

# Compares a screenshot of the window (PPM) with a reference dump (TGA): the
# picture scaled by the largest whole factor that fits, centred, black around
# it, each colour as the 6-bit palette value expanded to 8 bits.
cat > "$work/compare.py" <<'EOF'
import sys
from xvfb_pictures import read_ppm, read_tga


width, height, shot = read_ppm(sys.argv[1])
palette, pixels = read_tga(sys.argv[2])
scale = max(1, min(width // 640, height // 480))
left, top = (width - 640 * scale) // 2, (height - 480 * scale) // 2
black = b"\0\0\0"
wrong = 0
first = None
for y in range(height):
    row = shot[3 * width * y:3 * width * (y + 1)]
    source_y = (y - top) // scale
    if 0 <= y - top < 480 * scale:
        line = pixels[640 * source_y:640 * (source_y + 1)]
        picture = b"".join(palette[i] * scale for i in line)
        expected = black * left + picture + black * (width - left - 640 * scale)
    else:
        expected = black * width
    if row != expected:
        for x in range(width):
            if row[3 * x:3 * x + 3] != expected[3 * x:3 * x + 3]:
                wrong += 1
                if first is None:
                    first = (x, y, row[3 * x:3 * x + 3].hex(), expected[3 * x:3 * x + 3].hex())
logo = sum(1 for i in pixels[:640 * 150] if i != 0)
items = sum(1 for y in range(180, 400) for i in pixels[640 * y + 250:640 * y + 400] if i != 0)
print(f"{width}x{height} window, scale {scale}, {wrong} pixels differ"
      + (f" (first at {first[0]},{first[1]}: {first[2]} instead of {first[3]})" if first else "")
      + f"; {logo} logo pixels, {items} menu item pixels")
sys.exit(0 if wrong == 0 and logo > 0 and items > 0 else 1)
EOF

start_game() {  # name of the run
  mkdir -p "$work/$1"
  cp -r "$source_dir/data/." "$work/$1/"
  # Each run starts without remembered settings unless it names a folder of them.
  (cd "$work/$1" && exec env XDG_CONFIG_HOME="${config:-$work/$1-config}" "$game" --folder . "${@:2}") \
    2>"$work/$1.err" &
  game_pid=$!
}

# Waits until the window shows the reference picture.
expect_screen() {  # reference name, run name
  local result=""
  for _ in $(seq 80); do
    kill -0 "$game_pid" 2>/dev/null || { cat "$work/$2.err" >&2; fail "$2: the program ended early"; }
    window=$(xvfb_window_id)
    if [ -n "$window" ] && xvfb_shoot "$work/shot.ppm" "$window"; then
      result=$("$python" "$work/compare.py" "$work/shot.ppm" "$work/$1.tga") &&
        xdotool windowfocus "$window" 2>/dev/null && {
        echo "$2: $1 shown ($result)"
        return 0
      }
    fi
    sleep 0.5
  done
  cp "$work/shot.ppm" "$build/window_xvfb-$2.ppm" 2>/dev/null
  fail "$2: the window does not show the $1 picture: $result (screenshot kept in $build/window_xvfb-$2.ppm)"
}

expect_exit() {  # run name
  local status
  for _ in $(seq 100); do
    kill -0 "$game_pid" 2>/dev/null || break
    sleep 0.1
  done
  if kill -0 "$game_pid" 2>/dev/null; then
    fail "$1: the program did not end within 10 seconds"
  fi
  wait "$game_pid"
  status=$?
  game_pid=""
  [ "$status" -eq 0 ] || { cat "$work/$1.err" >&2; fail "$1: exit status $status instead of 0"; }
  echo "$1: ended with status 0"
}

# Run 1: Up highlights "Exit Game"; the window's own keys leave the game
# alone; Enter ends the program.
start_game keys
expect_screen menu keys
xdotool key Up
expect_screen exit-highlighted keys
xdotool key alt+Return
sleep 1
kill -0 "$game_pid" 2>/dev/null || fail "keys: Alt+Enter reached the game as Enter"
xdotool key alt+Return
xdotool key F11
xdotool key F11
sleep 1
kill -0 "$game_pid" 2>/dev/null || fail "keys: F11 or Alt+Enter ended the program"
expect_screen exit-highlighted keys
xdotool key Return
expect_exit keys

# Run 2: the window manager's close request (WM_DELETE_WINDOW).
start_game close
expect_screen menu close
"$python" - "$window" <<'EOF' || fail "close: could not send the close request"
import sys
from Xlib import X, display, protocol
d = display.Display()
window = d.create_resource_object("window", int(sys.argv[1]))
protocols = d.intern_atom("WM_PROTOCOLS")
delete = d.intern_atom("WM_DELETE_WINDOW")
event = protocol.event.ClientMessage(window=window, client_type=protocols, data=(32, [delete, X.CurrentTime, 0, 0, 0]))
window.send_event(event, event_mask=X.NoEventMask)
d.sync()
EOF
expect_exit close

# Run 3: the keypad's Enter is Enter too.
start_game keypad
expect_screen menu keypad
xdotool key Up
expect_screen exit-highlighted keypad
xdotool key KP_Enter
expect_exit keypad

# Run 4: with a window manager, whose frame makes twice the size too big for
# the 1280 x 1024 desktop, the window has the next smaller whole factor; Alt+Enter
# and F11 switch to the desktop's resolution and back to the window size it
# had; the picture stays centred.
openbox --sm-disable >"$work/openbox.log" 2>&1 &
wm_pid=$!
sleep 1
start_game fullscreen
expect_screen menu fullscreen
window_size() { xwininfo -id "$(xvfb_window_id)" | awk '/Width:/ {w = $2} /Height:/ {h = $2} END {print w "x" h}'; }
expect_size() {  # size, what
  local size=""
  for _ in $(seq 50); do
    size=$(window_size)
    [ "$size" = "$1" ] && { echo "fullscreen: $2: $size"; return 0; }
    sleep 0.1
  done
  fail "fullscreen: $2: the window is $size instead of $1"
}
expect_size 640x480 "framed window"
expect_screen menu fullscreen
xdotool key alt+Return
expect_size 1280x1024 "Alt+Enter"
expect_screen menu fullscreen
xdotool key F11
expect_size 640x480 "F11"
expect_screen menu fullscreen
xdotool key F11
expect_size 1280x1024 "F11"
xdotool key alt+KP_Enter
expect_size 640x480 "Alt+keypad Enter"
xdotool key Up
expect_screen exit-highlighted fullscreen
xdotool key Return
expect_exit fullscreen
kill "$wm_pid" 2>/dev/null
wait "$wm_pid" 2>/dev/null
wm_pid=""

# Without any display the program says so and ends, instead of running unseen.
if ! [ -e /dev/dri ]; then
  mkdir -p "$work/nodisplay"
  cp -r "$source_dir/data/." "$work/nodisplay/"
  status=0
  (cd "$work/nodisplay" && env -u DISPLAY -u WAYLAND_DISPLAY -u XDG_RUNTIME_DIR -u SDL_VIDEODRIVER \
    timeout 30 "$game" --folder .) 2>"$work/nodisplay.err" || status=$?
  grep -qx "SetVbeMode returned an error" "$work/nodisplay.err" ||
    { cat "$work/nodisplay.err" >&2; fail "no display: the start-up message is missing"; }
  [ "$status" -eq 1 ] || fail "no display: exit status $status instead of 1"
  echo "no display: \"SetVbeMode returned an error\", status 1"
fi

echo "PASS: the window shows the menu, takes the keys and ends with status 0"
