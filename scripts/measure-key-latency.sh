#!/usr/bin/env bash
# Measures how long a key takes to reach the window's pixels: starts quarlen
# on a virtual X server in a copy of data/, then presses Down and Up in the
# main menu many times through the XTEST extension and, after each press,
# reads one pixel of "Start Game" from the X server until its colour changes
# (the highlight moved). Prints the median and the 90th percentile.
#
# Usage: scripts/measure-key-latency.sh [-b BUILD_DIR] [-n PRESSES]
#   -b BUILD_DIR  where the quarlen program is (default build/release)
#   -n PRESSES    how many key presses to time (default 100)
# QUARLEN_PRESENT=renderer or =surface chooses the way to the screen (both
# are measured the same way).
set -euo pipefail
cd "$(dirname "$0")/.."
root=$(pwd)
build="$root/build/release"
presses=100
while getopts "b:n:h" option; do
  case "$option" in
    b) build=$(cd "$OPTARG" && pwd) ;;
    n) presses=$OPTARG ;;
    *) sed -n '2,12p' "$0" | sed 's/^# \{0,1\}//'; exit 2 ;;
  esac
done
[[ "$presses" =~ ^[0-9]+$ ]] && [ "$presses" -gt 0 ] || { echo "-n needs a whole number" >&2; exit 2; }
if ! command -v Xvfb >/dev/null || ! command -v xdotool >/dev/null || ! /usr/bin/python3 -c "import Xlib" 2>/dev/null; then
  scripts/install-deps.sh
fi
if ! [ -f "$build/CMakeCache.txt" ]; then
  scripts/install-deps.sh
  cmake -S . -B "$build" -DCMAKE_BUILD_TYPE=Release -DQUARLEN_TESTS=OFF
fi
# Always brought up to date: a stale program would measure old code.
cmake --build "$build" -j"$(nproc)" --target quarlen >/dev/null

work=$(mktemp -d)
# shellcheck source=xvfb-lib.sh
. "$root/scripts/xvfb-lib.sh"
trap xvfb_cleanup EXIT
xvfb_start || { cat "$work/xvfb.log" >&2; echo "Xvfb did not start" >&2; exit 1; }
mkdir "$work/data"
cp -r data/. "$work/data/"
# Builds older than the level cards know no --no-cards (a baseline measured side by side).
no_cards=""
! "$build/quarlen" --help 2>&1 | grep -q -- --no-cards || no_cards=--no-cards
(cd "$work/data" && exec "$build/quarlen" --folder . $no_cards) 2>"$work/quarlen.err" &
game_pid=$!
xvfb_wait_window || exit 1
sleep 2
xdotool windowfocus "$window" 2>/dev/null || true

/usr/bin/python3 - "$window" "$presses" <<'PYEOF'
import sys, time
from Xlib import X, XK, display
from Xlib.ext import xtest

d = display.Display()
window = d.create_resource_object("window", int(sys.argv[1]))
presses = int(sys.argv[2])
geometry = window.get_geometry()
scale = max(1, min(geometry.width // 640, geometry.height // 480))
left, top = (geometry.width - 640 * scale) // 2, (geometry.height - 480 * scale) // 2

def pixel(x, y):
    return window.get_image(x, y, 1, 1, X.ZPixmap, 0xFFFFFFFF).data

# A pixel of "Start Game" (menu item 0 at x 258, y 180): the first one that is
# lit in the highlighted colour. Black is read where the menu has nothing
# (left of the items), as each way to the screen gives it its own bytes (the
# renderer's black has a full alpha byte).
black = pixel(left + 2 * scale, top + 200 * scale)
spot = None
for y in range(180, 192):
    for x in range(258, 380):
        if pixel(left + x * scale, top + y * scale) != black:
            spot = (left + x * scale, top + y * scale)
            break
    if spot:
        break
if spot is None:
    sys.exit("no lit pixel of the first menu item found")

def press(name):
    code = d.keysym_to_keycode(XK.string_to_keysym(name))
    before = pixel(*spot)
    start = time.perf_counter()
    xtest.fake_input(d, X.KeyPress, code)
    d.sync()
    while pixel(*spot) == before:
        if time.perf_counter() - start > 2:
            sys.exit("the picture did not change within 2 seconds")
    took = (time.perf_counter() - start) * 1000
    # Released a moment later, as a finger does (SDL takes a press and a
    # release of the same instant for a key repeat's pair).
    xtest.fake_input(d, X.KeyRelease, code)
    d.sync()
    return took

times = []
for i in range(presses):
    times.append(press("Down" if i % 2 == 0 else "Up"))
    time.sleep(0.05)
times.sort()
median = times[len(times) // 2]
p90 = times[min(len(times) - 1, (len(times) * 9) // 10)]
print(f"{presses} key presses, window {geometry.width}x{geometry.height}: "
      f"key to pixels median {median:.1f} ms, 90th percentile {p90:.1f} ms, worst {times[-1]:.1f} ms")
PYEOF
