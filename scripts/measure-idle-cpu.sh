#!/usr/bin/env bash
# Measures how much processor time the window program takes while it waits:
# starts quarlen on a virtual X server in a copy of data/, optionally presses
# keys to reach another screen, then lets it sit for a while and prints the
# CPU seconds it used over the wall seconds that passed.
#
# Usage: scripts/measure-idle-cpu.sh [-b BUILD_DIR] [-s SECONDS] [KEY ...]
#   -b BUILD_DIR  where the quarlen program is (default build/release, built
#                 there first if missing)
#   -s SECONDS    how long to measure (default 10)
#   KEY ...       xdotool key names pressed one second apart before measuring,
#                 e.g. "Return" to start a game and measure a level left alone
set -euo pipefail
cd "$(dirname "$0")/.."
root=$(pwd)

build="$root/build/release"
seconds=10
while getopts "b:s:h" option; do
  case "$option" in
    b) build=$(cd "$OPTARG" && pwd) ;;
    s) seconds=$OPTARG ;;
    *) sed -n '2,12p' "$0" | sed 's/^# \{0,1\}//'; exit 2 ;;
  esac
done
shift $((OPTIND - 1))
[[ "$seconds" =~ ^[0-9]+$ ]] && [ "$seconds" -gt 0 ] || { echo "-s needs a whole number of seconds" >&2; exit 2; }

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

mkdir "$work/data"
cp -r data/. "$work/data/"
(cd "$work/data" && exec "$build/quarlen" --folder . --no-cards) 2>"$work/quarlen.err" &
game_pid=$!

xvfb_wait_window || exit 1
sleep 2  # the menu draws itself
xdotool windowfocus "$window" 2>/dev/null || true
for key in "$@"; do
  xdotool key "$key"
  sleep 1
done
kill -0 "$game_pid" 2>/dev/null || { cat "$work/quarlen.err" >&2; echo "quarlen ended before the measurement" >&2; exit 1; }

# utime and stime are fields 14 and 15 of /proc/PID/stat, counted after the
# parenthesised program name (which may hold blanks).
cpu_ticks() { sed 's/.*) //' "/proc/$game_pid/stat" | awk '{print $12 + $13}'; }
ticks_per_second=$(getconf CLK_TCK)
start_ticks=$(cpu_ticks)
start_time=$(date +%s.%N)
sleep "$seconds"
end_ticks=$(cpu_ticks)
end_time=$(date +%s.%N)
kill -0 "$game_pid" 2>/dev/null || { echo "quarlen ended during the measurement" >&2; exit 1; }

awk -v t0="$start_ticks" -v t1="$end_ticks" -v hz="$ticks_per_second" -v w0="$start_time" -v w1="$end_time" \
  -v keys="${*:-none}" 'BEGIN {
    cpu = (t1 - t0) / hz; wall = w1 - w0
    printf "keys before measuring: %s\n", keys
    printf "CPU %.2f s over %.2f s wall: %.2f %% of one core\n", cpu, wall, 100 * cpu / wall
  }'
