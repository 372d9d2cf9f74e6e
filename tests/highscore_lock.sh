#!/usr/bin/env bash
# Another program holding a lock of the highscore table (a shared one, as a
# reader takes) cannot freeze the game: the save gives up after a few
# seconds, says so, keeps the table as it was, and the game goes on to its
# end, headless and in the window. Once the lock is let go, the next game
# saves.
#   tests/highscore_lock.sh BUILD_DIR SOURCE_DIR
set -euo pipefail
build=$(cd "$1" && pwd)
source=$(cd "$2" && pwd)
command -v flock >/dev/null || { echo "no flock here; skipped"; exit 0; }
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cd "$work"
cp "$source"/data/*.QBF .
# The figure steps onto the only stone: level cleared, the game won at once.
printf 'KG%702s' '' >LEVEL1.QLV
cat >game.keys <<'KEYS'
key Enter
wait 1
key Right
wait 1
key Enter
type ME
key Enter
key Enter
key Esc
KEYS
: >QUARLEN.HIG
exec 9<QUARLEN.HIG
flock -s 9
set +e
"$build/quarlen-script" game.keys 9<&- 2>err.txt
status=$?
set -e
if [ "$status" -ne 0 ] || ! grep -q "QUARLEN.HIG is locked by another program" err.txt || [ -s QUARLEN.HIG ]; then
  echo "with the table locked: expected status 0, the message and the table untouched (status $status)" >&2
  cat err.txt >&2
  exit 1
fi
# The window too (SDL's dummy video driver): the replayed game ends.
if [ -x "$build/quarlen" ]; then
  printf 'key Up\nkey Enter\n' >>game.keys  # then "Exit Game"
  set +e
  SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy timeout 120 "$build/quarlen" --folder . --replay game.keys 9<&- \
    2>err.txt
  status=$?
  set -e
  if [ "$status" -ne 0 ] || ! grep -q "QUARLEN.HIG is locked by another program" err.txt || [ -s QUARLEN.HIG ]; then
    echo "the window with the table locked: expected status 0, the message and the table untouched (status $status)" >&2
    cat err.txt >&2
    exit 1
  fi
fi
exec 9<&-
"$build/quarlen-script" game.keys 2>err.txt
[ "$(stat -c %s QUARLEN.HIG)" -eq 2688 ] || { echo "the save after the lock went did not happen" >&2; exit 1; }
echo "a locked table was given up on and play went on; unlocked, it was saved"
