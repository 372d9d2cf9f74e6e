#!/usr/bin/env bash
# Measures how much processor time the window program takes while it waits:
# starts quarlen on a virtual X server in a copy of data/, presses keys to
# reach a screen, then lets it sit for a while and prints the CPU seconds it
# used over the wall seconds that passed, and how often it woke. Without
# keys or -p/-m it measures the four states one after another: the menu, a
# level left alone, a level paused by the Pause key, and the level card.
#
# Usage: scripts/measure-idle-cpu.sh [-b BUILD_DIR] [-s SECONDS] [-p] [-m] [-c] [KEY ...]
#   -b BUILD_DIR  where the quarlen program is (default build/release, built
#                 there first if missing)
#   -s SECONDS    how long to measure each state (default 10)
#   KEY ...       xdotool key names pressed one second apart before measuring,
#                 e.g. "Return" to start a game and measure a level left alone
#   -p            paused by the Pause key after the keys
#   -m            minimised after the keys (under a window manager, openbox)
#   -c            with the level cards (the card of level 1 after "Return")
#   -w SITE       the page instead, in headless Chromium (a folder that
#                 scripts/build-web.sh made, e.g. build/web/site): the menu, a
#                 level and the card (scripts/measure-idle-page.mjs)
# The measurement starts once the window has settled: the first window waits
# up to 5 s for a window manager's frame, looking for it 25 times a second.
set -euo pipefail
cd "$(dirname "$0")/.."
root=$(pwd)

build="$root/build/release"
seconds=10
pause=0
minimise=0
cards=0
site=""
while getopts "b:s:pmcw:h" option; do
  case "$option" in
    b) build=$(cd "$OPTARG" && pwd) ;;
    s) seconds=$OPTARG ;;
    p) pause=1 ;;
    m) minimise=1 ;;
    c) cards=1 ;;
    w) site=$OPTARG ;;
    *) sed -n '2,22p' "$0" | sed 's/^# \{0,1\}//'; exit 2 ;;
  esac
done
shift $((OPTIND - 1))
[[ "$seconds" =~ ^[0-9]+$ ]] && [ "$seconds" -gt 0 ] || { echo "-s needs a whole number of seconds" >&2; exit 2; }
if [ -n "$site" ]; then
  export NODE_PATH=/usr/share/nodejs${NODE_PATH:+:$NODE_PATH}
  exec node scripts/measure-idle-page.mjs "$site" "$seconds"
fi
if [ $# -eq 0 ] && [ "$pause" -eq 0 ] && [ "$minimise" -eq 0 ] && [ "$cards" -eq 0 ]; then
  # The four states, each in a program of its own.
  self=$(pwd)/scripts/measure-idle-cpu.sh
  "$self" -b "$build" -s "$seconds" Escape | sed 's/^/menu:   /'
  "$self" -b "$build" -s "$seconds" Return | sed 's/^/level:  /'
  "$self" -b "$build" -s "$seconds" -p Return | sed 's/^/paused: /'
  "$self" -b "$build" -s "$seconds" -c Return | sed 's/^/card:   /'
  exit 0
fi

if ! command -v Xvfb >/dev/null || ! command -v xdotool >/dev/null; then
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

if [ "$minimise" -eq 1 ]; then
  command -v openbox >/dev/null || scripts/install-deps.sh
  openbox --sm-disable >"$work/openbox.log" 2>&1 &
  wm_pid=$!
fi

mkdir "$work/data"
cp -r data/. "$work/data/"
# (Builds older than the level cards know no --no-cards: a baseline measured side by side.)
card_option=--no-cards
[ "$cards" -eq 0 ] && "$build/quarlen" --help 2>&1 | grep -q -- --no-cards || card_option=""
(cd "$work/data" && exec "$build/quarlen" --folder . $card_option) 2>"$work/quarlen.err" &
game_pid=$!

xvfb_wait_window || exit 1
sleep 6  # the menu draws itself, and the window has given up waiting for a frame
xdotool windowfocus "$window" 2>/dev/null || true
for key in "$@"; do
  xdotool key "$key"
  sleep 1
done
state=""
if [ "$pause" -eq 1 ]; then
  xdotool key Pause
  state="paused"
fi
if [ "$minimise" -eq 1 ]; then
  xdotool windowminimize "$window"
  state="${state:+$state and }minimised"
fi
[ -z "$state" ] || sleep 1  # the pause takes hold
kill -0 "$game_pid" 2>/dev/null || { cat "$work/quarlen.err" >&2; echo "quarlen ended before the measurement" >&2; exit 1; }

# Processor time in nanoseconds, summed over the program's threads (the first
# field of each thread's schedstat), exact where clock ticks would round.
cpu_ns() { cat /proc/"$game_pid"/task/*/schedstat | awk '{n += $1} END {printf "%d", n}'; }
# Each time a thread of the program goes to sleep again counts as a wake-up.
wakeups() { cat /proc/"$game_pid"/task/*/status | awk '/^voluntary_ctxt_switches/ {n += $2} END {print n}'; }
start_ns=$(cpu_ns)
start_wakeups=$(wakeups)
start_time=$(date +%s.%N)
sleep "$seconds"
end_ns=$(cpu_ns)
end_wakeups=$(wakeups)
end_time=$(date +%s.%N)
kill -0 "$game_pid" 2>/dev/null || { echo "quarlen ended during the measurement" >&2; exit 1; }

awk -v t0="$start_ns" -v t1="$end_ns" -v w0="$start_time" -v w1="$end_time" \
  -v keys="${*:-none}" -v state="${state:-as it is}" -v k0="$start_wakeups" -v k1="$end_wakeups" 'BEGIN {
    cpu = (t1 - t0) / 1e9; wall = w1 - w0
    printf "keys before measuring: %s; then %s\n", keys, state
    printf "CPU %.4f s over %.2f s wall: %.3f %% of one core, %.1f wake-ups a second\n", cpu, wall, 100 * cpu / wall, (k1 - k0) / wall
  }'
