#!/usr/bin/env bash
# Every failure is a failure. Each program started with one of its standard
# streams closed: the stream is /dev/null for the run, so no file or socket
# the program opens takes its place; a program whose results go to a closed
# or full standard output (/dev/full) says so and fails; a recording that
# cannot be saved (a full disk) ends the window program with a failure. The
# window program's cases (its X connection would take a closed descriptor)
# run under a private X server when one can be started.
#
# Usage: bash tests/output_failures.sh BUILD_DIR SOURCE_DIR
set -uo pipefail

build=$(cd "${1:?build directory}" && pwd)
source_dir=$(cd "${2:?source directory}" && pwd)
fail() { echo "FAIL: $*" >&2; exit 1; }

work=$(mktemp -d)
folder="$work/folder"
mkdir -p "$folder"
cp "$source_dir/data/"*.QBF "$source_dir/data/LEVEL1.QLV" "$folder/"
printf 'key Up\nkey Enter\n' > "$folder/exit.txt"
cd "$folder" || fail "no scratch folder"

# Runs a command line in the folder with a time limit; prints its status.
run() { timeout 60 bash -c "$1"; echo $?; }
same_files() { (cd "$folder" && sha256sum -- *) > "$work/now"; cmp -s "$work/before" "$work/now"; }
(cd "$folder" && sha256sum -- *) > "$work/before"

# The runner: each stream closed in turn, "Exit Game" at the menu.
for closing in '<&-' '>&-' '2>&-'; do
  status=$(run "'$build/quarlen-script' exit.txt $closing")
  [ "$status" = 0 ] || fail "quarlen-script exit.txt $closing: status $status"
done
# A message with standard error closed goes nowhere, and no file takes it.
mv xen.QBF xen.kept
status=$(run "'$build/quarlen-script' exit.txt 2>&-")
mv xen.kept xen.QBF
[ "$status" = 1 ] || fail "quarlen-script without a font, 2>&-: status $status (1 expected)"
same_files || fail "a file changed while the runner ran with a stream closed"

# The solver: its key script is its result.
for closing in '<&-' '2>&-'; do
  status=$(run "'$build/quarlen-solve' LEVEL1.QLV $closing >'$work/out'")
  [ "$status" = 0 ] || fail "quarlen-solve LEVEL1.QLV $closing: status $status"
  grep -q '^key' "$work/out" || fail "quarlen-solve LEVEL1.QLV $closing printed no key script"
done
status=$(run "'$build/quarlen-solve' LEVEL1.QLV >&- 2>'$work/err'")
[ "$status" = 2 ] || fail "quarlen-solve LEVEL1.QLV >&-: status $status (2 expected)"
grep -q 'cannot write to standard output: it is closed' "$work/err" || fail "quarlen-solve >&- said: $(cat "$work/err")"
same_files || fail "a file changed while the solver ran with a stream closed"

# A full standard output: one line and a failure status, whatever the program.
for command in "quarlen-solve LEVEL1.QLV" "quarlen-solve --check LEVEL1.QLV" "quarlen-script --version" \
               "quarlen --version"; do
  [ -x "$build/${command%% *}" ] || continue
  status=$(run "'$build/'$command >/dev/full 2>'$work/err'")
  [ "$status" != 0 ] || fail "$command >/dev/full: status 0"
  grep -q 'cannot write to standard output' "$work/err" || fail "$command >/dev/full said: $(cat "$work/err")"
done

[ -x "$build/quarlen" ] || { echo "no window program built: its cases are left out"; rm -rf "$work"; exit 0; }
if ! command -v Xvfb >/dev/null || ! command -v xdotool >/dev/null || ! /usr/bin/python3 -c "import Xlib" 2>/dev/null; then
  echo "SKIP (window cases): Xvfb, xdotool or python3-xlib is not installed"
  rm -rf "$work"
  exit 0
fi
# shellcheck source=../scripts/xvfb-lib.sh
. "$source_dir/scripts/xvfb-lib.sh"
trap xvfb_cleanup EXIT
if ! xvfb_start; then
  echo "SKIP (window cases): no X server can be started here"
  exit 0
fi
# A recording to a closed standard output would be lost: refused at once.
status=$(run "'$build/quarlen' --folder . --record - >&- 2>'$work/err'")
[ "$status" = 2 ] || fail "quarlen --record - >&-: status $status (2 expected)"
grep -q 'standard output is closed' "$work/err" || fail "quarlen --record - >&- said: $(cat "$work/err")"
# A damaged settings file's warning with standard error closed: the game
# still plays to its end (the warning once went into the X connection).
mkdir -p "$XDG_CONFIG_HOME/quarlen"
printf 'scale=\001\002 garbage\nfullscreen=maybe\n' > "$XDG_CONFIG_HOME/quarlen/settings.ini"
for closing in '2>&-' '>&-' '<&-'; do
  status=$(run "'$build/quarlen' --folder . --replay exit.txt $closing")
  [ "$status" = 0 ] || fail "quarlen --replay exit.txt $closing: status $status"
done
# A recording on a full disk (no file may grow) is lost: status 1, and the
# reason on standard error.
rm -f "$XDG_CONFIG_HOME/quarlen/settings.ini"
# The limit is the game's alone: its messages go through a pipe to a file
# that may grow, and its status is noted outside the limit.
( (echo "$BASHPID" >"$work/pid"; trap '' XFSZ; ulimit -f 0; exec timeout 60 "$build/quarlen" --folder . --record rec.txt) 2>&1
  echo $? >"$work/status") | cat >"$work/quarlen.err" &
reader=$!
for _ in $(seq 100); do [ -s "$work/pid" ] && break; sleep 0.1; done
game_pid=$(cat "$work/pid")
[ -n "$game_pid" ] || fail "the window program did not start"
xvfb_wait_window || fail "quarlen --record on a full disk: no window"
# Another X client destroys the window: the game ends as when it is closed.
/usr/bin/python3 - "$window" <<'PY' || fail "could not destroy the window"
import sys
from Xlib import display
d = display.Display()
d.create_resource_object("window", int(sys.argv[1])).destroy()
d.sync()
PY
for _ in $(seq 300); do
  kill -0 "$game_pid" 2>/dev/null || break
  sleep 0.1
done
kill -0 "$game_pid" 2>/dev/null && fail "quarlen --record on a full disk did not end when its window went"
wait "$reader"
game_pid=""
status=$(cat "$work/status")
[ "$status" = 1 ] || fail "quarlen --record on a full disk: status $status (1 expected): $(cat "$work/quarlen.err")"
grep -q 'the recording could not be saved' "$work/quarlen.err" || fail "no reason given: $(cat "$work/quarlen.err")"
grep -q 'not saved whole' "$work/quarlen.err" || fail "no failure given: $(cat "$work/quarlen.err")"
echo "ok"
