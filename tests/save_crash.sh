#!/usr/bin/env bash
# A highscore save killed at each step (strace's fault injection) leaves the
# table old or new and complete, and the next save leaves no temporary file.
# A save whose writes fail (ENOSPC, EIO) keeps the old table, says so, and
# the game goes on.
#   tests/save_crash.sh BUILD_DIR SOURCE_DIR
set -euo pipefail
build=$(cd "$1" && pwd)
source=$(cd "$2" && pwd)
if ! command -v strace >/dev/null || ! strace -qq -o /dev/null true 2>/dev/null; then
  echo "strace cannot trace here; skipped"
  exit 0
fi
# The sanitizers' leak check cannot run under a tracer.
export ASAN_OPTIONS=${ASAN_OPTIONS:+$ASAN_OPTIONS:}detect_leaks=0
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
# the table (or the notice of a failed save, then the table)
key Enter
key Esc
KEYS
run() { "$build/quarlen-script" game.keys; }

run 2>/dev/null
cp QUARLEN.HIG old.hig
run 2>/dev/null
cp QUARLEN.HIG new.hig
cmp -s old.hig new.hig && { echo "the second game did not change the table" >&2; exit 1; }
leftovers() { find . -maxdepth 1 -name '.QUARLEN.HIG.*.tmp' | wc -l; }

# Where the save's own calls fall among all calls of their kind (the
# sanitizers' run-time writes too): the n-th call to kill or fail.
cp old.hig QUARLEN.HIG
strace -qq -o calls.txt -e trace=write,fchmod,fchown,fsync,rename "$build/quarlen-script" game.keys 2>/dev/null
cp old.hig QUARLEN.HIG
# "syscall n" for each call of the save: the table's write and everything after it.
awk '{ name = $1; sub(/\(.*/, "", name); count[name]++ }
     /^write\([0-9]+, .*, 2688\)/ { saving = 1 }
     saving && name != "write" || /^write\([0-9]+, .*, 2688\)/ { print name, count[name] }' calls.txt >points.txt
[ -s points.txt ] || { echo "the save's calls were not found" >&2; cat calls.txt >&2; exit 1; }

failures=0
points=0
while read -r syscall n; do
  cp old.hig QUARLEN.HIG
  set +e
  strace -qq -o /dev/null -e trace="$syscall" -e inject="$syscall":signal=KILL:when="$n" \
    "$build/quarlen-script" game.keys 2>/dev/null
  status=$?
  set -e
  [ "$status" -ne 0 ] || { echo "the kill at $syscall #$n was not reached" >&2; failures=$((failures + 1)); }
  points=$((points + 1))
  if ! cmp -s QUARLEN.HIG old.hig && ! cmp -s QUARLEN.HIG new.hig; then
    echo "killed at $syscall #$n: the table is neither the old nor the new one" >&2
    failures=$((failures + 1))
  fi
  run 2>/dev/null
  if [ "$(leftovers)" -ne 0 ]; then
    echo "killed at $syscall #$n: a temporary file survived the next save" >&2
    failures=$((failures + 1))
  fi
done <points.txt
[ "$points" -ge 4 ] || { echo "only $points kill points were reached" >&2; exit 1; }

first() { awk -v k="$1" '$1 == k { print $2; exit }' points.txt; }
for fault in write:error=ENOSPC write:error=EIO fsync:error=EIO rename:error=EIO; do
  syscall=${fault%%:*}
  cp old.hig QUARLEN.HIG
  set +e
  strace -qq -o /dev/null -e trace="$syscall" -e inject="$fault":when="$(first "$syscall")" \
    "$build/quarlen-script" game.keys 2>err.txt
  status=$?
  set -e
  if [ "$status" -ne 0 ] || ! grep -q "could not be saved" err.txt || ! cmp -s QUARLEN.HIG old.hig ||
     [ "$(leftovers)" -ne 0 ]; then
    echo "$fault: expected the old table, a message, no temporary file and the game going on (status $status)" >&2
    cat err.txt >&2
    failures=$((failures + 1))
  fi
done
[ "$failures" -eq 0 ] || exit 1
echo "save killed at $points points and failed four ways: the table was always whole"
