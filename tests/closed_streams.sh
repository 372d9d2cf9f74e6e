#!/usr/bin/env bash
# Each program started with one of its standard streams closed: the stream is
# /dev/null for the run, so no file or socket the program opens takes its
# place; a program whose results go to a closed standard output says so and
# fails. The window program's case (its X connection would take the closed
# descriptor) runs under a private X server when one can be started.
#
# Usage: bash tests/closed_streams.sh BUILD_DIR SOURCE_DIR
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

[ -x "$build/quarlen" ] || { echo "no window program built: its cases are left out"; rm -rf "$work"; exit 0; }
if ! command -v Xvfb >/dev/null || ! command -v xdotool >/dev/null; then
  echo "SKIP (window cases): Xvfb or xdotool is not installed"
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
echo "ok"
