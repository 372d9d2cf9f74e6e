#!/usr/bin/env bash
# The level card in the window, on a virtual X server: it shows over the
# dimmed picture when a level begins, the game's clock stands still while it
# shows, the key that closes it goes no further, a retry after a fall shows
# none, and --no-cards turns it off. The settings file keeps the highest
# level reached; --level starts the game at another level; F10's notice
# comes and goes.
#
# Usage: bash tests/window_cards_xvfb.sh BUILD_DIR SOURCE_DIR
set -uo pipefail

build=$(cd "${1:?build directory}" && pwd)
source_dir=$(cd "${2:?source directory}" && pwd)
game="$build/quarlen"
runner="$build/quarlen-script"
python=/usr/bin/python3

fail() { echo "FAIL: $*" >&2; exit 1; }

tools_present() {
  command -v Xvfb >/dev/null && command -v xdotool >/dev/null && command -v xwd >/dev/null &&
    command -v convert >/dev/null && [ -x "$python" ]
}
tools_present || "$source_dir/scripts/install-deps.sh" || echo "could not install the test's packages" >&2
if ! command -v Xvfb >/dev/null; then
  echo "SKIP: no X server can be started here"
  exit 0
fi
tools_present || fail "xdotool, xwd or ImageMagick's convert is missing"
[ -x "$game" ] && [ -x "$runner" ] || fail "quarlen and quarlen-script must be built in $build"

work=$(mktemp -d)
# shellcheck source=../scripts/xvfb-lib.sh
. "$source_dir/scripts/xvfb-lib.sh"
trap xvfb_cleanup EXIT
if ! xvfb_start; then
  echo "SKIP: no X server can be started here:"
  sed 's/^/  /' "$work/xvfb.log"
  exit 0
fi

# Level 1: the figure facing right with a gap in front (Right is a fall),
# and a stone far away so that the level stays. Its name follows the board.
"$python" - "$work/LEVEL1.QLV" <<'EOF'
import sys
rows = [[" "] * 32 for _ in range(22)]
rows[10][2] = "K"
rows[10][4] = "G"
rows[0][31] = "G"
open(sys.argv[1], "wb").write(("".join("".join(r) for r in rows) + "\nname: A gap ahead\n").encode())
EOF
# Level 2, for practice: the same board a row lower.
"$python" - "$work/LEVEL1.QLV" "$work/LEVEL2.QLV" <<'EOF'
import sys
board = open(sys.argv[1], "rb").read()[:704]
open(sys.argv[2], "wb").write(b" " * 32 + board[:672])
EOF

# Compares a screenshot (PPM) with a dump (TGA) at the picture's place in the
# window. "card": the status bar is the dump's, dimmed, and a white line at
# least 300 picture pixels long (the card's edge) crosses the middle.
cat > "$work/compare.py" <<'EOF'
import os, sys
from xvfb_pictures import read_ppm, read_tga


width, height, shot = read_ppm(sys.argv[1])
palette, pixels = read_tga(sys.argv[2])
card = len(sys.argv) > 3 and sys.argv[3] == "card"
mask_y, mask_x = int(os.environ.get("MASK_FROM_Y", 9999)), int(os.environ.get("MASK_FROM_X", 9999))
scale = max(1, min(width // 640, height // 480))
left, top = (width - 640 * scale) // 2, (height - 480 * scale) // 2
def at(sx, sy):
    x, y = left + sx * scale, top + sy * scale
    return shot[3 * (y * width + x):3 * (y * width + x) + 3]
wrong = 0
for sy in range(460 if card else 0, 480):
    for sx in range(640):
        if sy >= mask_y and sx >= mask_x:
            continue
        want = palette[pixels[640 * sy + sx]]
        if card:
            want = bytes(c * 2 // 5 for c in want)
        wrong += at(sx, sy) != want
if card:
    longest = 0
    for sy in range(60, 420):
        run = 0
        for sx in range(640):
            run = run + 1 if at(sx, sy) == b"\xff\xff\xff" else 0
            longest = max(longest, run)
    if longest < 300:
        wrong += 1
print(f"{wrong} pixels differ")
sys.exit(0 if wrong == 0 else 1)
EOF

reference() {  # name, script text, first level (default LEVEL1.QLV)
  mkdir -p "$work/ref-$1"
  cp "$source_dir"/data/*.QBF "$work/ref-$1/"
  cp "$work/${3:-LEVEL1.QLV}" "$work/ref-$1/LEVEL1.QLV"
  printf '%s\n' "$2" > "$work/ref-$1/script.txt"
  (cd "$work/ref-$1" && "$runner" script.txt) || fail "quarlen-script could not draw the reference '$1'"
  mv "$work/ref-$1/screen.tga" "$work/$1.tga"
}

start_game() {  # run name, arguments ...
  mkdir -p "$work/$1"
  cp "$source_dir"/data/*.QBF "$work/LEVEL1.QLV" "$work/LEVEL2.QLV" "$work/$1/"
  (cd "$work/$1" && exec env XDG_CONFIG_HOME="$work/config" "$game" --folder . "${@:2}") 2>"$work/$1.err" &
  game_pid=$!
  xvfb_wait_window_of "$1"
}

xvfb_wait_window_of() {
  for _ in $(seq 300); do
    [ -n "$(xvfb_window_id)" ] && return 0
    kill -0 "$game_pid" 2>/dev/null || { cat "$work/$1.err" >&2; fail "$1: the program ended early"; }
    sleep 0.1
  done
  fail "$1: no window"
}

# Waits (up to 20 s) until the window shows one of the references.
expect_picture() {  # what, mode ("" or card), references ...
  local result="" ref
  for _ in $(seq 80); do
    if xvfb_shoot "$work/shot.ppm"; then
      for ref in "${@:3}"; do
        result=$("$python" "$work/compare.py" "$work/shot.ppm" "$work/$ref.tga" $2) && { echo "$1: $ref"; return 0; }
      done
    fi
    sleep 0.25
  done
  cp "$work/shot.ppm" "$build/window_cards-failed.ppm" 2>/dev/null
  fail "$1: the window does not show ${*:3}: $result"
}

# Waits (a hundred looks) until the window shows something else than the
# reference: a notice, which stands for two seconds.
expect_other_picture() {  # what, reference
  for _ in $(seq 100); do
    if xvfb_shoot "$work/shot.ppm" && ! "$python" "$work/compare.py" "$work/shot.ppm" "$work/$2.tga" >/dev/null; then
      echo "$1"
      return 0
    fi
    sleep 0.05
  done
  fail "$1: the window still shows $2"
}

end_game() {  # run name
  local status
  kill "$game_pid" 2>/dev/null  # SIGTERM is a close request
  wait "$game_pid"
  status=$?
  game_pid=""
  [ "$status" -eq 0 ] || { cat "$work/$1.err" >&2; fail "$1: exit status $status instead of 0"; }
}

reference menu "dump screen.tga"
reference level "$(printf 'key Enter\ndump screen.tga')"
reference level179 "$(printf 'key Enter\nwait 1.5\ndump screen.tga')"
reference level178 "$(printf 'key Enter\nwait 2.5\ndump screen.tga')"
reference fallen "$(printf 'key Enter\nkey Right\ndump screen.tga')"
reference second "$(printf 'key Enter\ndump screen.tga')" LEVEL2.QLV

start_game cards
expect_picture "menu" "" menu
xdotool key Return
# On a busy machine the level's first second may run out before the card is
# up, so its Time may stand at 179.
expect_picture "level 1 begun" card level level179
# Seconds with the card: the clock stands. Space closes the card and goes no
# further (it would have been a jump): the level as it began, its Time at
# most two seconds on from where the card stopped it.
sleep 4
expect_picture "still the card" card level level179
xdotool key space
expect_picture "card closed by Space" "" level level179 level178
# Right now falls; the retry of the same level shows no card.
xdotool key Right
MASK_FROM_Y=460 MASK_FROM_X=560 expect_picture "retry after a fall" "" fallen
# F10: a notice names the picture for two seconds, then the game's picture
# stands alone again; the picture itself is the game's.
xdotool key F10
MASK_FROM_Y=460 MASK_FROM_X=560 expect_other_picture "F10: a notice over the picture" fallen
MASK_FROM_Y=460 MASK_FROM_X=560 expect_picture "F10: the notice gone again" "" fallen
# The picture saved is display memory: the fallen level, without the notice.
"$python" - "$work/cards/00000001.TGA" "$work/fallen.tga" <<'EOF' || fail "F10's picture is not the game's screen"
import sys
a, b = (open(name, "rb").read() for name in sys.argv[1:])
rows = 18 + 768 + 640 * 460  # the status bar with its running Time left out
sys.exit(0 if len(a) == len(b) == 307986 and a[:rows] == b[:rows] else 1)
EOF
end_game cards
# The folder's progress, in the user's data folder: level 1 reached.
progress=("$work"/data/quarlen/progress-*.txt)
[ -f "${progress[0]}" ] && grep -qx 'reached=1' "${progress[0]}" ||
  fail "the folder's progress file does not keep the level reached: ${progress[*]}"
echo "progress: the highest level reached is kept for the folder"

start_game nocards --no-cards
expect_picture "menu" "" menu
xdotool key Return
MASK_FROM_Y=460 MASK_FROM_X=560 expect_picture "--no-cards: the level at once" "" level
end_game nocards

# --level 2: "Start Game" begins with the board of level 2 (the status bar,
# which says level 2, is left out of the comparison).
start_game practice --level 2 --no-cards
expect_picture "menu" "" menu
xdotool key Return
MASK_FROM_Y=460 MASK_FROM_X=0 expect_picture "--level 2: the board of level 2" "" second
end_game practice

# The chooser: with level 2 reached (in practice, without a card), the card
# of level 1 opens the chooser by Right; Down marks level 2, Enter practises
# it: its card, closed by Esc, then its board.
start_game chooser --level 2 --no-cards
expect_picture "menu" "" menu
xdotool key Return
MASK_FROM_Y=460 MASK_FROM_X=0 expect_picture "practice at level 2 reaches it" "" second
end_game chooser
start_game chooser
expect_picture "menu" "" menu
xdotool key Return
expect_picture "the card of level 1" card level level179
xdotool key Right
expect_picture "the chooser over level 1" card level level179
xdotool key Down Return
MASK_FROM_Y=460 MASK_FROM_X=0 expect_picture "the card of level 2" card second
xdotool key Escape
MASK_FROM_Y=460 MASK_FROM_X=0 expect_picture "chosen: the board of level 2" "" second
end_game chooser

# --level past the folder's levels: refused with a notice over the menu,
# and the game begins as without it.
start_game refused --level 7
MASK_FROM_Y=0 MASK_FROM_X=0 expect_picture "window" "" menu
grep -q 'There is no level 7 (levels 1 to 2)' "$work/refused.err" || fail "--level 7: $(cat "$work/refused.err")"
expect_other_picture "--level 7: a notice over the menu" menu
end_game refused

echo "PASS: the level card pauses, swallows its key, skips retries and can be turned off; --level practises;"
echo "PASS: the chooser practises a level reached; a --level past the levels is refused on screen"
