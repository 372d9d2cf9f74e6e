#!/usr/bin/env bash
# Two copies of the game finishing a game at the same moment in one folder:
# both results land in the table, every time.
#   tests/highscore_two_copies.sh BUILD_DIR SOURCE_DIR
set -euo pipefail
build=$(cd "$1" && pwd)
source=$(cd "$2" && pwd)
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cd "$work"
cp "$source"/data/*.QBF .
printf 'KG%702s' '' >LEVEL1.QLV
for who in ANNA BERT; do
  printf 'key Enter\nwait 1\nkey Right\nwait 1\nkey Enter\ntype %s\nkey Enter\nkey Enter\nkey Esc\n' "$who" >"$who.keys"
done
# With strace the first copy is held for two seconds inside its save (at its
# rename), and the second one starts a second later: it surely arrives in the
# middle of the first one's save.
slow=()
if command -v strace >/dev/null && strace -qq -o /dev/null true 2>/dev/null; then
  export ASAN_OPTIONS=${ASAN_OPTIONS:+$ASAN_OPTIONS:}detect_leaks=0
  slow=(strace -qq -o /dev/null -e trace=rename -e inject=rename:delay_enter=2000000)
fi
lost=0
for round in 1 2 3; do
  rm -f QUARLEN.HIG
  "${slow[@]}" "$build/quarlen-script" ANNA.keys 2>anna.err &
  first=$!
  [ ${#slow[@]} -eq 0 ] || sleep 1
  "$build/quarlen-script" BERT.keys 2>bert.err &
  second=$!
  wait "$first" "$second"
  for who in ANNA BERT; do
    if ! grep -q "$who" QUARLEN.HIG; then
      echo "round $round: the result of $who was lost" >&2
      cat anna.err bert.err >&2
      lost=$((lost + 1))
    fi
  done
  [ "$(stat -c %s QUARLEN.HIG)" -eq 2688 ] || { echo "round $round: the table is not 21 records" >&2; lost=$((lost + 1)); }
done
[ "$lost" -eq 0 ] || exit 1
echo "two copies finishing together, 3 rounds: both results in the table every time"
