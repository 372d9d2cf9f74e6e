#!/usr/bin/env bash
# Seeds made from the checkout when the fuzz stage runs, so that they follow
# the levels as they change: for the script target, the stored solutions of
# the levels played one after another in one game (the first 2, 5, 10 and
# all of them), each chain ending at the table with a name typed.
#   fuzz/seeds.sh TARGET CORPUS_DIR
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
target=$1
out=$2
[ "$target" = script ] || exit 0
levels=$(ls "$root"/levels/LEVEL*.keys 2>/dev/null | sed 's/.*LEVEL\([0-9]*\)\.keys/\1/' | sort -n)
[ -n "$levels" ] || exit 0
last=$(tail -n 1 <<<"$levels")
for upto in 2 5 10 "$last"; do
  {
    printf 'key Enter\nwait 1\n'
    for n in $levels; do
      [ "$n" -le "$upto" ] || break
      # Each solution starts from the menu: its Enter and first wait are left out.
      grep -v '^#' "$root/levels/LEVEL$n.keys" | tail -n +3
      printf 'wait 1\n'
    done
    printf 'wait 190\nkey Enter\nwait 190\nkey Enter\nwait 190\nkey Enter\nwait 1\nkey Enter\nwait 1\n'
    printf 'type Chain %s\nkey Enter\nwait 1\nkey Enter\n' "$upto"
  } >"$out/chain-$upto"
done
