#!/usr/bin/env bash
# Recorded plays replay exactly: plays in the window with keys at random
# moments (during falls, level changes, TIME UP, the name entry, the table),
# on a machine with every core busy, are recorded with --record and replayed
# by quarlen-script and by quarlen --replay; every screenshot the game took
# (F10), the highscore table, every other file it wrote and the screen at the
# end are the same byte for byte in all three.
#
# Usage: bash tests/replay_xvfb.sh BUILD_DIR SOURCE_DIR
#   QUARLEN_REPLAY_PLAYS=N   plays (default 30 in a Release build, two of them
#                            waiting for TIME UP; 6 in other builds)
#   QUARLEN_REPLAY_SLOTS=N   plays at once, each on an X server of its own (default 4);
#                            each slot takes the next play not yet taken, the
#                            long TIME UP plays first, so that they run beside
#                            the short ones instead of after them
# A TIME UP play does not wait out the attempt's 180 seconds: its recorded game
# runs under libfaketime, and its clock is set 185 seconds ahead in the level,
# as a clock put forward by hand or by a time server is. The record holds the
# jump, and both replays follow the recorded clock (without libfaketime the
# play waits at the game's own pace).
set -uo pipefail

build=$(cd "${1:?build directory}" && pwd)
source_dir=$(cd "${2:?source directory}" && pwd)
game="$build/quarlen"
runner="$build/quarlen-script"
# The whole set in the release build; the sanitizer and clang builds, whose
# stages run the same tests, play a few without the long TIME UP ones.
if grep -q '^CMAKE_BUILD_TYPE:STRING=Release$' "$build/CMakeCache.txt" 2>/dev/null; then
  plays=${QUARLEN_REPLAY_PLAYS:-30}
else
  plays=${QUARLEN_REPLAY_PLAYS:-6}
fi
slots=${QUARLEN_REPLAY_SLOTS:-4}

fail() { echo "FAIL: $*" >&2; exit 1; }

if ! command -v Xvfb >/dev/null || ! command -v xdotool >/dev/null; then
  "$source_dir/scripts/install-deps.sh" >/dev/null 2>&1 || true
fi
if ! command -v Xvfb >/dev/null || ! command -v xdotool >/dev/null; then
  echo "SKIP: no X server or xdotool here"
  exit 0
fi
[ -x "$game" ] && [ -x "$runner" ] || fail "quarlen and quarlen-script must be built in $build"

top=$(mktemp -d)
load_pids=""
cleanup() {
  local pid
  for pid in $load_pids; do kill "$pid" 2>/dev/null; done
  rm -rf "$top"
}
trap cleanup EXIT

# Two levels of our own. Level 1: the figure facing right, three bonus
# stones and one stone to clear it, gaps all round (a turn and a step is a
# fall). Level 2: the same, but its one stone lies out of reach: it runs
# until TIME UP or a fall.
python3 - "$top" <<'EOF'
import sys
def level(name, far):
    rows = [[" "] * 32 for _ in range(22)]
    rows[10][2] = "K"
    for c in range(3, 6): rows[10][c] = "N"
    if far:
        for c in range(6, 12): rows[10][c] = "H"
        rows[0][31] = "G"
    else:
        rows[10][6] = "G"
    open(f"{sys.argv[1]}/{name}", "wb").write("".join("".join(r) for r in rows).encode())
level("LEVEL1.QLV", False)
level("LEVEL2.QLV", True)
EOF

folder() {  # a game folder: the fonts and our two levels
  mkdir -p "$1"
  cp "$source_dir"/data/*.QBF "$1/"
  cp "$top/LEVEL1.QLV" "$top/LEVEL2.QLV" "$1/"
}

# Waits (without end only as long as the game lives) for the game's window.
await_window() {  # pid, error file
  for _ in $(seq 600); do
    [ -n "$(xvfb_window_id)" ] && return 0
    kill -0 "$1" 2>/dev/null || { cat "$2" >&2; return 1; }
    sleep 0.1
  done
  return 1
}

pause() { sleep "$(printf '0.%03d' $((RANDOM % 350)))"; }

faketime_lib=""
for lib in /usr/lib/*/faketime/libfaketime.so.1 /usr/lib/faketime/libfaketime.so.1; do
  [ -e "$lib" ] && faketime_lib=$lib && break
done

# One play with keys at random moments; a TIME UP play first clears level 1
# and then lets level 2 run out of time.
play_keys() {  # play number, file of the game's clock offset (a TIME UP play under libfaketime)
  local keys=(Right Right Right Left Up Down Up Down space F10 F10 Return Return Return Escape a q z BackSpace)
  xdotool key Return
  if is_long "$1"; then
    sleep 1.5
    for _ in 1 2 3 4; do xdotool key Right; sleep 0.4; done
    xdotool key F10
    if [ -n "${2:-}" ]; then
      echo "+185" >"$2"  # the attempt's 180 seconds, and the notice's
      # The game sees the clock's next whole second within one second; the
      # offset file is read again every second.
      sleep 3
    else
      sleep 184  # the attempt's 180 seconds, and the notice
    fi
    xdotool key F10
  fi
  for _ in $(seq $((30 + RANDOM % 30))); do
    pause
    xdotool key "${keys[RANDOM % ${#keys[@]}]}"
  done
  pause
}

# The plays in the order the slots take them: those that wait for TIME UP
# first (they take longest), then the others.
is_long() { (($1 % 15 == 7)); }
order=()
for ((i = 1; i <= plays; i++)); do is_long "$i" && order+=("$i"); done
for ((i = 1; i <= plays; i++)); do is_long "$i" || order+=("$i"); done

# A slot: its own X server, plays one after the other, each the next one no
# other slot has taken (mkdir claims it); one result line a play.
run_slot() {  # slot number
  local work="$top/slot$1"
  mkdir -p "$work"
  # shellcheck source=../scripts/xvfb-lib.sh
  . "$source_dir/scripts/xvfb-lib.sh"
  trap xvfb_cleanup EXIT
  xvfb_start || { echo "slot $1: no X server" >"$top/result-slot$1"; exit 1; }
  local i
  for i in "${order[@]}"; do
    mkdir "$top/taken$i" 2>/dev/null || continue
    RANDOM=$((i * 7919))
    local p="$top/play$i"
    folder "$p/rec"
    folder "$p/headless"
    folder "$p/window"
    # The play, recorded; a TIME UP play with a clock that can be put forward.
    local offset=""
    if is_long "$i" && [ -n "$faketime_lib" ]; then
      offset="$p/clock-offset"
      echo "+0" >"$offset"
    fi
    (cd "$p/rec" && if [ -n "$offset" ]; then
      export LD_PRELOAD="$faketime_lib" FAKETIME_TIMESTAMP_FILE="$offset" FAKETIME_DONT_FAKE_MONOTONIC=1 \
        FAKETIME_CACHE_DURATION=1
    fi && exec "$game" --folder . --no-cards --record "$p/rec.txt") 2>"$p/rec.err" &
    game_pid=$!
    await_window "$game_pid" "$p/rec.err" || { echo "play $i: no window" >"$top/result$i"; continue; }
    play_keys "$i" "$offset"
    kill "$game_pid" 2>/dev/null  # SIGTERM is a close request
    wait "$game_pid"
    local status=$?
    game_pid=""
    [ "$status" -eq 0 ] || { echo "play $i: the recorded play ended with status $status" >"$top/result$i"; continue; }
    # The clock put forward reached the game: the record holds the jump.
    if [ -n "$offset" ] && ! awk -F'[ :]' '/^clock / { t = $2 * 3600 + $3 * 60 + $4; d = t - last
        if (d < 0) d += 86400
        if (seen && d >= 180) jumped = 1; last = t; seen = 1 } END { exit !jumped }' "$p/rec.txt"; then
      echo "play $i: the record holds no clock put forward by 180 seconds" >"$top/result$i"
      continue
    fi
    # The record, with the screen dumped where the window was closed.
    sed 's/^close$/dump final.tga\nclose/' "$p/rec.txt" >"$p/replay.txt"
    (cd "$p/headless" && "$runner" "$p/replay.txt") 2>"$p/headless.err" ||
      { echo "play $i: quarlen-script failed: $(head -c 300 "$p/headless.err")" >"$top/result$i"; continue; }
    (cd "$p/window" && exec "$game" --folder . --no-cards --replay "$p/replay.txt") 2>"$p/window.err" &
    game_pid=$!
    wait "$game_pid"
    status=$?
    game_pid=""
    [ "$status" -eq 0 ] || { echo "play $i: the window's replay ended with status $status" >"$top/result$i"; continue; }
    # Every file the game wrote, in all three folders, and the end's screen.
    local screens=0 files=0 wrong=""
    local name
    for name in $(cd "$p/rec" && ls | grep -v '\.QBF$' | grep -v '^LEVEL[12]\.QLV$'); do
      files=$((files + 1))
      case "$name" in *.TGA) screens=$((screens + 1)) ;; esac
      for other in headless window; do
        cmp -s "$p/rec/$name" "$p/$other/$name" || wrong="$wrong $other:$name"
      done
    done
    for other in headless window; do
      for name in $(cd "$p/$other" && ls | grep -v '\.QBF$'); do
        [ -e "$p/rec/$name" ] || [ "$name" = final.tga ] || wrong="$wrong $other:+$name"
      done
    done
    # A play closed in the window ends on a screen both replays dump; one that
    # ended by "Exit Game" has none to show.
    if grep -q '^close$' "$p/rec.txt"; then
      screens=$((screens + 1))
      cmp -s "$p/headless/final.tga" "$p/window/final.tga" || wrong="$wrong final.tga"
    fi
    local keys
    keys=$(grep -c '^key ' "$p/rec.txt")
    if [ -n "$wrong" ]; then
      cp "$p/rec.txt" "$build/replay-play$i.txt" 2>/dev/null
      echo "play $i: MISMATCH$wrong ($keys keys; record kept as $build/replay-play$i.txt)" >"$top/result$i"
    else
      echo "play $i: $keys keys, $screens screens, $files files: the same in all three" >"$top/result$i"
    fi
  done
}

# Every core busy while the plays are recorded and replayed.
for _ in $(seq "$(nproc)"); do
  (exec nice -n 19 sh -c 'while :; do :; done') &
  load_pids="$load_pids $!"
done

slot_pids=""
for s in $(seq "$slots"); do
  run_slot "$s" &
  slot_pids="$slot_pids $!"
done
for pid in $slot_pids; do wait "$pid"; done

failures=0 screens=0
for i in $(seq "$plays"); do
  line=$(cat "$top/result$i" 2>/dev/null || echo "play $i: no result")
  echo "$line"
  case "$line" in
    *"the same in all three") screens=$((screens + $(echo "$line" | sed 's/.*keys, \([0-9]*\) screens.*/\1/'))) ;;
    *) failures=$((failures + 1)) ;;
  esac
done
cat "$top"/result-slot* 2>/dev/null
echo "replays: $plays plays under load, $screens screens compared in each of two replays, $failures mismatches"
[ "$failures" -eq 0 ] || fail "$failures of $plays plays did not replay exactly"
echo "PASS: every recorded play replays exactly, headless and in the window"
