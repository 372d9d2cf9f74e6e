#!/usr/bin/env bash
# Solves every shipped level with quarlen-solve, stores each solution as
# levels/LEVELn.keys and writes the table levels/README.md: name, stones,
# keys of the solution and states searched for every level (the time each
# took is printed).
#
#   tools/levels/solve-levels.sh BUILD_DIR
#
# Run it after tools/levels/make-levels.sh; a level the solver cannot solve
# within its default limits stops it with status 1 (nothing is left half
# written: each file is replaced whole).
set -euo pipefail
export LC_ALL=C

build="$(cd "$1" && pwd)"
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)"
solve="$build/quarlen-solve"
[[ -x "$solve" ]] || { echo "$0: no quarlen-solve in $build" >&2; exit 1; }

shopt -s nullglob
numbers=()
for src in "$root"/levels/LEVEL*.txt; do
  n="${src##*/LEVEL}"
  numbers+=("${n%.txt}")
done
mapfile -t numbers < <(printf '%s\n' "${numbers[@]}" | sort -n)

work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
{
  echo "# The levels"
  echo
  echo "Made by \`tools/levels/solve-levels.sh\` from the sources in this folder and the solver's answers."
  echo "Stones are the wear steps to clear (1 for a single, 2 for a double, 3 for a triple stone); keys are"
  echo "the presses of the stored solution after Enter (at one key a second they must fit the 180 seconds,"
  echo "so a longer solution is played faster); states are what \`quarlen-solve\` searched to find it, the"
  echo "measure of how much of the level a player has to think through."
  echo
  echo "| level | name | size | stones | keys | states | hint |"
  echo "|---:|---|---|---:|---:|---:|---|"
} >"$work/README.md"

for n in "${numbers[@]}"; do
  src="$root/levels/LEVEL$n.txt"
  name="$(sed -n '1s/^# *//p' "$src")"
  hint="$(sed -n '2s/^# *//p' "$src")"
  board="$(grep -v '^#' "$src")"
  stones=$(($(tr -cd 'G' <<<"$board" | wc -c) + 2 * $(tr -cd 'F' <<<"$board" | wc -c) + 3 * $(tr -cd 'D' <<<"$board" | wc -c)))
  # The box around everything that is not a gap.
  size="$(awk '{ for (i = 1; i <= length($0); i++) if (substr($0, i, 1) != ".") { if (!c0 || i < c0) c0 = i; if (i > c1) c1 = i; if (!r0) r0 = NR; r1 = NR } }
               END { printf "%d × %d", c1 - c0 + 1, r1 - r0 + 1 }' <<<"$board")"
  status=0
  "$solve" "$root/data/LEVEL$n.QLV" >"$work/keys" 2>"$work/err" || status=$?
  if ((status != 0)); then
    echo "$0: level $n: $(cat "$work/keys" "$work/err")" >&2
    exit 1
  fi
  read -r keys states seconds < <(sed -n 's/.*solved, \([0-9]*\) keys, \([0-9]*\) states searched, \([0-9.]*\) s$/\1 \2 \3/p' "$work/err")
  { echo "# Level $n, \"$name\": $hint"; cat "$work/keys"; } >"$work/LEVEL$n.keys"
  mv -f "$work/LEVEL$n.keys" "$root/levels/LEVEL$n.keys"
  echo "| $n | $name | $size | $stones | $keys | $states | $hint |" >>"$work/README.md"
  echo "level $n: $keys keys, $states states, $seconds s"
done
mv -f "$work/README.md" "$root/levels/README.md"
