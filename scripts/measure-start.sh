#!/usr/bin/env bash
# Measures how soon the window program shows its window: starts quarlen on a
# virtual X server in a copy of data/ again and again and times, from the
# moment it is started, the X server's MapNotify of its window and the first
# picture in it (the first pixel of the title that is not black). Prints the
# medians. The program is closed after each start.
#
# Usage: scripts/measure-start.sh [-b BUILD_DIR] [-n STARTS]
#   -b BUILD_DIR  where the quarlen program is (default build/release)
#   -n STARTS     how many starts to time (default 20)
set -euo pipefail
cd "$(dirname "$0")/.."
root=$(pwd)
build="$root/build/release"
starts=20
while getopts "b:n:h" option; do
  case "$option" in
    b) build=$(cd "$OPTARG" && pwd) ;;
    n) starts=$OPTARG ;;
    *) sed -n '2,10p' "$0" | sed 's/^# \{0,1\}//'; exit 2 ;;
  esac
done
[[ "$starts" =~ ^[0-9]+$ ]] && [ "$starts" -gt 0 ] || { echo "-n needs a whole number" >&2; exit 2; }
if ! command -v Xvfb >/dev/null || ! /usr/bin/python3 -c "import Xlib" 2>/dev/null; then
  scripts/install-deps.sh
fi
if ! [ -f "$build/CMakeCache.txt" ]; then
  scripts/install-deps.sh
  cmake -S . -B "$build" -DCMAKE_BUILD_TYPE=Release -DQUARLEN_TESTS=OFF
fi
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

/usr/bin/python3 - "$build/quarlen" "$work/data" "$starts" $no_cards <<'PYEOF'
import os, select, subprocess, sys, time
from Xlib import X, display

game, folder, starts = sys.argv[1], sys.argv[2], int(sys.argv[3])
d = display.Display()
root = d.screen().root
root.change_attributes(event_mask=X.SubstructureNotifyMask)
d.sync()

def wait_event(until):
    while time.perf_counter() < until:
        if d.pending_events():
            return d.next_event()
        select.select([d], [], [], max(0.0, until - time.perf_counter()))
    return None

mapped, shown = [], []
for _ in range(starts):
    start = time.perf_counter()
    p = subprocess.Popen([game, "--folder", "."] + sys.argv[4:], cwd=folder, stderr=subprocess.DEVNULL)
    window = None
    until = start + 10
    while window is None:
        e = wait_event(until)
        if e is None:
            sys.exit("no window within 10 s")
        if e.type == X.MapNotify:
            window = e.window
            mapped.append((time.perf_counter() - start) * 1000)
    # The first picture: any pixel of the title logo's rows lit.
    while True:
        try:
            g = window.get_geometry()
            img = window.get_image(0, 0, g.width, min(g.height, 150), X.ZPixmap, 0xFFFFFFFF).data
            if any(img):
                shown.append((time.perf_counter() - start) * 1000)
                break
        except Exception:
            pass
        if time.perf_counter() > until:
            sys.exit("no picture within 10 s")
        time.sleep(0.001)
    p.terminate()
    p.wait(timeout=10)
    while d.pending_events():
        d.next_event()

mapped.sort(); shown.sort()
print(f"{starts} starts: window mapped after median {mapped[len(mapped) // 2]:.1f} ms "
      f"(fastest {mapped[0]:.1f}), first picture after median {shown[len(shown) // 2]:.1f} ms")
PYEOF
