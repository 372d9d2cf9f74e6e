#!/usr/bin/env bash
# Solves every shipped level with quarlen-solve, stores each shortest
# solution as levels/LEVELn.keys, and writes levels/README.md (a table of
# every level: chapter, name, idea, needs, stones, keys, positions, the
# careful player's figures and the grade) and
# levels/curve.svg (the grade of each level, the curve of the set), and
# levels/figures.txt: each level's --grade line beside the md5 sum of its
# level file, which tests/levels_test.sh checks instead of grading the
# whole set again (the careful player's exact chances take seconds to
# minutes a level).
#
#   tools/levels/solve-levels.sh BUILD_DIR
#
# Run it after tools/levels/make-levels.sh. A level whose shortest solution
# cannot be proven within the limits gets the best solution found, marked
# as not proven; a level without any solution stops the script with status
# 1 (nothing is left half written: each file is replaced whole).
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
  echo "Each source holds the level's name, hint (and a second, plainer \`hint2\` shown after two falls),"
  echo "needs (the kinds of stone its idea depends on, which \`quarlen-solve --check\` proves needed: made"
  echo "single stones, the level cannot be cleared), its chapter, a comment naming its idea, and the board."
  echo
  echo "The set is six chapters of ten levels, each bringing one or two kinds of stone and combining them"
  echo "with what came before: 1 (levels 1-10) first steps: single stones, gaps and the board's edges;"
  echo "2 (11-20) double, triple and grey stones; 3 (21-30) red and reverse stones, the heart and the question mark;"
  echo "4 (31-40) the jump, with triple and double stones; 5 (41-50) one-way stones with the jump, the"
  echo "reverse and the triple stone; 6 (51-60) everything mixed, levels that need three kinds or more."
  echo
  echo "Stones counts what the level asks to be walked off (a double stone 2, a triple 3). Keys are the"
  echo "presses after Enter of the stored solution, the shortest the solver proves. Positions are those"
  echo "reachable by moves that do not fall (the board, the figure's cell, the jumps held; + at least)."
  echo "Careful is the exact chance that the careful player clears the level (at each step a move, chosen"
  echo "with equal chance, that does not fall and leaves every wearing stone within reach; see HACKING.md);"
  echo "ahead 1 is its chance when it looks one decision ahead, lookahead the fewest decisions it must look"
  echo "ahead to clear the level with a chance of 0.9 (>6: more than six). The grade (0 to 100) is half the"
  echo "trap rate (the share of moves along the shortest solution where a move that does not fall already"
  echo "loses the level), half the share of random walks after which the level can no longer be cleared."
  echo
  echo "![The grade of every level](curve.svg)"
  echo
  echo "| level | chapter | name | idea | needs | stones | keys | positions | careful | ahead 1 | lookahead | grade |"
  echo "|---:|---|---|---|---|---:|---:|---:|---:|---:|---:|---:|"
} >"$work/README.md"
: >"$work/grades"
: >"$work/figures.txt"

for n in "${numbers[@]}"; do
  src="$root/levels/LEVEL$n.txt"
  name="$(sed -n 's/^name: //p' "$src")"
  hint="$(sed -n 's/^hint: //p' "$src")"
  needs="$(sed -n 's/^needs:[ ]*//p' "$src")"
  idea="$(sed -n 's/^# idea: //p' "$src")"
  status=0
  "$solve" --shortest --max-states 8000000 --max-seconds 60 "$root/data/LEVEL$n.QLV" >"$work/keys" 2>"$work/err" || status=$?
  proven=yes
  if ((status == 3)); then
    proven=no
    status=0
    "$solve" "$root/data/LEVEL$n.QLV" >"$work/keys" 2>"$work/err" || status=$?
  fi
  if ((status != 0)); then
    echo "$0: level $n: $(cat "$work/keys" "$work/err")" >&2
    exit 1
  fi
  read -r keys states seconds < <(sed -n 's/.*solved, \([0-9]*\) keys, \([0-9]*\) states searched, \([0-9.]*\) s$/\1 \2 \3/p' "$work/err")
  grade_line="$("$solve" --grade "$root/data/LEVEL$n.QLV" 2>/dev/null)"
  echo "LEVEL$n $(md5sum <"$root/data/LEVEL$n.QLV" | cut -d' ' -f1) $grade_line" >>"$work/figures.txt"
  field() { sed -n "s/.*\\b$1=\\([^ ]*\\).*/\\1/p" <<<"$grade_line"; }
  grade="$(field grade)"
  { echo "# Level $n, \"$name\": $hint"; cat "$work/keys"; } >"$work/LEVEL$n.keys"
  mv -f "$work/LEVEL$n.keys" "$root/levels/LEVEL$n.keys"
  shortest="$keys"
  [[ "$proven" == yes ]] || shortest="≤ $keys"
  chapter="$(sed -n 's/^chapter: //p' "$src")"
  stones="$(grep -E '^[.B-P]{32}$' "$src" | tr -cd 'DFG' | sed 's/D/GGG/g; s/F/GG/g' | wc -c)"
  echo "| $n | ${chapter:-—} | $name | $idea | ${needs:-—} | $stones | $shortest | $(field positions) | $(field careful) | $(field ahead1) | $(field lookahead) | $grade |" >>"$work/README.md"
  echo "$n $grade" >>"$work/grades"
  echo "level $n: grade $grade, $keys keys (proven: $proven), $states states, $seconds s"
done

# The curve: one bar per level, its height the grade.
count=${#numbers[@]}
awk -v count="$count" '
  BEGIN {
    w = 16; h = 200; left = 40; top = 20
    width = left + count * w + 20; height = top + h + 40
    printf "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"%d\" height=\"%d\" viewBox=\"0 0 %d %d\">\n", width, height, width, height
    printf "<rect width=\"%d\" height=\"%d\" fill=\"white\"/>\n", width, height
    for (g = 0; g <= 100; g += 25) {
      y = top + h - g * h / 100
      printf "<line x1=\"%d\" y1=\"%d\" x2=\"%d\" y2=\"%d\" stroke=\"#ccc\"/>\n", left, y, left + count * w, y
      printf "<text x=\"%d\" y=\"%d\" font-family=\"sans-serif\" font-size=\"10\" text-anchor=\"end\">%d</text>\n", left - 4, y + 3, g
    }
  }
  {
    x = left + ($1 - 1) * w; bar = $2 * h / 100
    printf "<rect x=\"%d\" y=\"%.1f\" width=\"%d\" height=\"%.1f\" fill=\"#3070b0\"><title>level %d: grade %d</title></rect>\n", x + 2, top + h - bar, w - 4, bar, $1, $2
    if ($1 % 5 == 0 || $1 == 1) printf "<text x=\"%d\" y=\"%d\" font-family=\"sans-serif\" font-size=\"10\" text-anchor=\"middle\">%d</text>\n", x + w / 2, top + h + 14, $1
  }
  END {
    printf "<text x=\"%d\" y=\"%d\" font-family=\"sans-serif\" font-size=\"11\" text-anchor=\"middle\">level</text>\n", left + count * w / 2, top + h + 32
    print "</svg>"
  }' "$work/grades" >"$work/curve.svg"
mv -f "$work/curve.svg" "$root/levels/curve.svg"
mv -f "$work/figures.txt" "$root/levels/figures.txt"
mv -f "$work/README.md" "$root/levels/README.md"
