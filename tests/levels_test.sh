#!/usr/bin/env bash
# The shipped level files and their sources: data/LEVEL*.QLV must be exactly
# what tools/levels/make-levels.sh makes of levels/LEVEL*.txt, the set must use
# every stone, and the converter must refuse a bad source without touching
# any file.
#
#   bash tests/levels_test.sh BUILD_DIR SOURCE_DIR
set -euo pipefail
export LC_ALL=C

source="$(cd "$2" && pwd)"
make_levels="$source/tools/levels/make-levels.sh"
work="$(mktemp -d "${TMPDIR:-/tmp}/quarlen-levels.XXXXXX")"
trap 'rm -rf "$work"' EXIT

failures=0
fail() {
  echo "FAIL: $*" >&2
  failures=$((failures + 1))
}

# --- The shipped files are the converter's output ---------------------------
mkdir "$work/made"
if ! bash "$make_levels" -o "$work/made" 2>"$work/made.err"; then
  fail "the level sources do not convert: $(cat "$work/made.err")"
fi
shopt -s nullglob
sources=("$source"/levels/LEVEL*.txt)
for src in "${sources[@]}"; do
  name="$(basename "$src" .txt)"
  if [[ ! -f "$source/data/$name.QLV" ]]; then
    fail "data/$name.QLV is missing (run tools/levels/make-levels.sh)"
  elif [[ "$(md5sum <"$work/made/$name.QLV")" != "$(md5sum <"$source/data/$name.QLV")" ]]; then
    fail "data/$name.QLV differs from levels/$name.txt (run tools/levels/make-levels.sh)"
  fi
done
for qlv in "$source"/data/LEVEL*.QLV; do
  name="$(basename "$qlv" .QLV)"
  [[ -f "$source/levels/$name.txt" ]] || fail "data/$name.QLV has no source levels/$name.txt"
done

# --- The set as a whole -------------------------------------------------------
((${#sources[@]} >= 12)) || fail "only ${#sources[@]} levels, the game ships at least 12"
all="$(cat "${sources[@]}")"
for letter in . B C D E F G H I J K L M N O P; do
  [[ "$all" == *"$letter"* ]] || fail "no level uses \"$letter\""
done

# --- Every level keeps the rules of a shipped level -------------------------
# Each file carries its name, hint and needs lines after the board, and
# quarlen-solve --check proves them: no stone out of reach, the needed kinds
# proven needed, the shortest solution within the key budget, the hint
# speaking only of stones on the board. At most three levels are races.
solve="$(cd "$1" && pwd)/quarlen-solve"
races=0
# Levels being redrawn, whose needs lines are not yet proven needed literally
# (made single stones, the level still clears), whose red stones stand
# without a reverse stone, or (among the first ten) whose careful chance is
# below 0.8: only these may fail for now. The list only shrinks.
redrawing=" "
first_red=""
for src in "${sources[@]}"; do
  name="$(basename "$src" .txt)"
  qlv="$source/data/$name.QLV"
  [[ -f "$qlv" ]] || continue
  text="$(tail -c +705 "$qlv")"
  for key in name hint needs; do
    [[ "$text" == *"$key:"* ]] || fail "data/$name.QLV has no \"$key:\" line"
  done
  [[ "$text" == *"hint: "*[Rr]"ace"* ]] && races=$((races + 1))
  if [[ -x "$solve" ]]; then
    status=0
    # Its state limit alone decides (its default clock limit would make the
    # verdict hang on the machine's load: a slow check fails as given up).
    report="$("$solve" --check --max-seconds 1000000 "$qlv" 2>&1)" || status=$?
    failed="$(grep -v '^ok:' <<<"$report" || true)"
    [[ "$redrawing" == *" ${name#LEVEL} "* ]] && failed="$(grep -v '^FAIL: needs ' <<<"$failed" || true)"
    [[ -z "$failed" && $status -le 1 ]] || fail "$name: quarlen-solve --check: $(tr '\n' ' ' <<<"$failed")"
  fi
done
# Red stones without a reverse stone act as gaps: only the level that first
# shows red stones may have them so.
for ((n = 1; n <= ${#sources[@]}; n++)); do
  board="$(grep -E '^[.B-P]{32}$' "$source/levels/LEVEL$n.txt" 2>/dev/null || true)"
  [[ "$board" == *E* ]] || continue
  if [[ -z "$first_red" ]]; then
    first_red=$n
  elif [[ "$board" != *C* && "$redrawing" != *" $n "* ]]; then
    fail "LEVEL$n: red stones without a reverse stone act as gaps (only LEVEL$first_red, which shows them first, may)"
  fi
done
[[ -x "$solve" ]] || fail "no quarlen-solve in $1"
((races <= 3)) || fail "$races levels are races, at most three may be"

# --- Each kind of stone is met first on its own ------------------------------
# In number order, a level brings at most one kind of stone the player has not
# met yet, and the first one-way stone of either way stands without the other
# way.
declare -A kind_of=([B]=life [C]=reverse [D]=triple [E]=red [F]=double [H]=grey [M]=jump [N]=bonus [O]=left [P]=right)
declare -A met=()
count=${#sources[@]}
for ((n = 1; n <= count; n++)); do
  src="$source/levels/LEVEL$n.txt"
  [[ -f "$src" ]] || continue
  board="$(grep -E '^[.B-P]{32}$' "$src")"
  new=()
  for letter in "${!kind_of[@]}"; do
    [[ "$board" == *"$letter"* && -z "${met[$letter]+set}" ]] && new+=("${kind_of[$letter]}")
  done
  ((${#new[@]} <= 1)) || fail "LEVEL$n brings ${#new[@]} new kinds at once: ${new[*]}"
  if [[ " ${new[*]} " == *" left "* && "$board" == *P* ]] || [[ " ${new[*]} " == *" right "* && "$board" == *O* ]]; then
    fail "LEVEL$n brings a one-way stone next to one of the other way"
  fi
  for letter in "${!kind_of[@]}"; do
    [[ "$board" == *"$letter"* ]] && met[$letter]=1
  done
done

# --- The figures of the set ---------------------------------------------------
# levels/figures.txt holds each level's `quarlen-solve --grade` line beside the
# md5 sum of its level file (tools/levels/solve-levels.sh writes it: the
# careful player's exact chances take up to a minute a level, too slow to
# count again here). A stale line fails. The set climbs: no level after the
# first ten grades below one of them, and chapter by chapter (ten levels each)
# the median grade rises and the careful player's median chance falls.
# Sixty levels and more are the whole set, which also keeps: the first ten
# are cleared by the careful player with a chance of 0.8 or more; each of the
# last fifteen has 40 stones or more, a careful chance of 0.3 or less, a
# one-ahead chance of 0.5 or less and 10,000 reachable positions or more; the
# median level from 21 on has 40 stones or more; five levels or more need
# three kinds or more; the kinds meet in the named pairs; and hearts and
# question marks are needed in the last chapter.
figures="$source/levels/figures.txt"
declare -A grade_of=() careful_of=() ahead1_of=() positions_of=() stones_of=() needs_of=()
if [[ ! -f "$figures" ]]; then
  fail "levels/figures.txt is missing (run tools/levels/solve-levels.sh)"
else
  for ((n = 1; n <= count; n++)); do
    line="$(grep "^LEVEL$n " "$figures" || true)"
    sum="$(md5sum <"$source/data/LEVEL$n.QLV" 2>/dev/null | cut -d' ' -f1)"
    if [[ -z "$line" ]]; then
      fail "LEVEL$n has no figures in levels/figures.txt (run tools/levels/solve-levels.sh)"
      continue
    fi
    read -r _ stored rest <<<"$line"
    [[ "$stored" == "$sum" ]] || fail "LEVEL$n: levels/figures.txt is stale (run tools/levels/solve-levels.sh)"
    field() { sed -n "s/.*\\b$1=\\([^ ]*\\).*/\\1/p" <<<"$rest"; }
    grade_of[$n]="$(field grade)"
    careful_of[$n]="$(field careful)"
    ahead1_of[$n]="$(field ahead1)"
    positions_of[$n]="$(field positions)"
    [[ "${grade_of[$n]}" =~ ^[0-9]+$ ]] || fail "LEVEL$n: no grade in levels/figures.txt: $rest"
    stones_of[$n]="$(grep -E '^[.B-P]{32}$' "$source/levels/LEVEL$n.txt" | tr -cd 'DFG' | sed 's/D/GGG/g; s/F/GG/g' | wc -c)"
    needs_of[$n]="$(sed -n 's/^needs:[ ]*//p' "$source/levels/LEVEL$n.txt")"
  done
fi
# The median of some numbers (the lower one of the middle two).
median() { printf '%s\n' "$@" | sort -g | awk '{v[NR] = $1} END {print v[int((NR + 1) / 2)]}'; }
# Whether a <= b, as decimal numbers; a figure that is not a number ("?",
# where a bound was hit) holds nothing.
at_most() {
  [[ "$1" =~ ^[0-9]+(\.[0-9]+)?$ && "$2" =~ ^[0-9]+(\.[0-9]+)?$ ]] || return 1
  awk -v a="$1" -v b="$2" 'BEGIN {exit !(a + 0 <= b + 0)}'
}
if ((count > 20)); then
  first_max=0
  for ((n = 1; n <= 10; n++)); do ((${grade_of[$n]:-0} > first_max)) && first_max=${grade_of[$n]}; done
  for ((n = 11; n <= count; n++)); do
    ((${grade_of[$n]:-0} >= first_max)) || fail "LEVEL$n grades ${grade_of[$n]:-?}, below a level of the first ten ($first_max)"
  done
  last_grade=-1 last_careful=2
  for ((c = 0; c * 10 < count; c++)); do
    gs=() cs=()
    for ((n = c * 10 + 1; n <= c * 10 + 10 && n <= count; n++)); do
      gs+=("${grade_of[$n]:-0}")
      cs+=("${careful_of[$n]:-1}")
    done
    mg="$(median "${gs[@]}")" mc="$(median "${cs[@]}")"
    ((mg >= last_grade)) || fail "chapter $((c + 1)): median grade $mg, below the chapter before ($last_grade)"
    at_most "$mc" "$last_careful" || fail "chapter $((c + 1)): the careful player's median chance $mc, above the chapter before ($last_careful)"
    last_grade=$mg last_careful=$mc
  done
fi
if ((count >= 60)); then
  for ((n = 1; n <= 10; n++)); do
    [[ "$redrawing" == *" $n "* ]] && continue
    at_most 0.8 "${careful_of[$n]:-0}" || fail "LEVEL$n: careful=${careful_of[$n]:-?}, one of the first ten needs 0.8 or more"
  done
  for ((n = count - 14; n <= count; n++)); do
    ((${stones_of[$n]:-0} >= 40)) || fail "LEVEL$n: ${stones_of[$n]:-?} stones, one of the last fifteen needs 40 or more"
    at_most "${careful_of[$n]:-1}" 0.3 || fail "LEVEL$n: careful=${careful_of[$n]:-?}, one of the last fifteen needs 0.3 or less"
    at_most "${ahead1_of[$n]:-1}" 0.5 || fail "LEVEL$n: ahead1=${ahead1_of[$n]:-?}, one of the last fifteen needs 0.5 or less"
    [[ "${positions_of[$n]:-}" =~ ^[0-9]+\+?$ ]] && ((${positions_of[$n]%+} >= 10000)) || fail "LEVEL$n: ${positions_of[$n]:-?} positions, one of the last fifteen needs 10,000 or more"
  done
  ss=()
  for ((n = 21; n <= count; n++)); do ss+=("${stones_of[$n]:-0}"); done
  ((${median_stones:=$(median "${ss[@]}")} >= 40)) || fail "the median level from 21 on has $median_stones stones, fewer than 40"
  three=0
  declare -A pairs=()
  for ((n = 1; n <= count; n++)); do
    kinds=" ${needs_of[$n]:-} "
    k=0
    for kind in jump reverse double triple left right grey life bonus red; do [[ "$kinds" == *" $kind "* ]] && k=$((k + 1)); done
    ((k >= 3)) && three=$((three + 1))
    for pair in "jump triple" "jump one-way" "jump double" "reverse one-way" "reverse grey" "triple one-way"; do
      ok=1
      for kind in $pair; do
        if [[ "$kind" == one-way ]]; then [[ "$kinds" == *" left "* || "$kinds" == *" right "* ]] || ok=0
        else [[ "$kinds" == *" $kind "* ]] || ok=0; fi
      done
      ((ok)) && pairs[$pair]=1
    done
  done
  ((three >= 5)) || fail "only $three levels need three kinds or more, at least five must"
  for pair in "jump triple" "jump one-way" "jump double" "reverse one-way" "reverse grey" "triple one-way"; do
    [[ -n "${pairs[$pair]:-}" ]] || fail "no level needs $pair together"
  done
  late=""
  for ((n = count - 9; n <= count; n++)); do late+=" ${needs_of[$n]:-} "; done
  [[ "$late" == *" life "* ]] || fail "no level of the last ten needs a heart"
  [[ "$late" == *" bonus "* ]] || fail "no level of the last ten needs a question mark"
fi

# --- The converter refuses bad sources ----------------------------------------
# A good source: start top left, one stone top right. Rows can be changed:
# good_rows [ROW TEXT ...] puts TEXT (a whole row, any length) in place of
# row ROW (1 to 22), and a final EXTRA argument pair "23 TEXT" adds a row.
good_rows() {
  local -a rows=("K..............................G")
  local r
  for ((r = 1; r < 22; r++)); do rows+=("................................"); done
  while (($# >= 2)); do
    rows[$(($1 - 1))]="$2"
    shift 2
  done
  printf '%s\n' "${rows[@]}"
}
dots=".............................."

# expect_refused NAME: converting $work/bad/NAME.txt fails, names the file, and
# leaves the output folder as it was (an old NAME.QLV in it untouched).
expect_refused() {
  local name="$1" out="$work/out-$1"
  mkdir "$out"
  printf 'old' >"$out/$name.QLV"
  if bash "$make_levels" -o "$out" "$work/bad/$name.txt" 2>"$out.err"; then
    fail "$name: a bad source was accepted"
  fi
  [[ "$(cat "$out.err")" == *"$name.txt"* ]] || fail "$name: the complaint does not name the file: $(cat "$out.err")"
  [[ "$(cat "$out/$name.QLV")" == "old" ]] || fail "$name: the old level file was changed"
  [[ "$(ls "$out" | wc -l)" == 1 ]] || fail "$name: files were written: $(ls "$out")"
}

mkdir "$work/bad"
good_rows | head -n 21 >"$work/bad/SHORT.txt"
good_rows 23 "................................" >"$work/bad/LONG.txt"
good_rows 5 "$dots..." >"$work/bad/WIDE.txt"
good_rows 5 "$dots." >"$work/bad/NARROW.txt"
good_rows 3 "g$dots." >"$work/bad/LOWER.txt"
good_rows 3 "A$dots." >"$work/bad/LETTERA.txt"
good_rows 3 " $dots." >"$work/bad/BLANK.txt"
good_rows 3 "J$dots." >"$work/bad/TWOSTARTS.txt"
good_rows 1 "G$dots"G >"$work/bad/NOSTART.txt"
good_rows | while IFS= read -r row; do printf '%s\r\n' "$row"; done >"$work/bad/CRLF.txt"
{ good_rows | head -n 3; printf '\0%s.\n' "$dots"; good_rows | tail -n 18; } >"$work/bad/NUL.txt"
{ printf 'needs: jump wings\n'; good_rows; } >"$work/bad/KIND.txt"
{ printf 'name: a\nname: b\n'; good_rows; } >"$work/bad/TWONAMES.txt"
{ printf 'hint: a\tb\n'; good_rows; } >"$work/bad/CONTROL.txt"
{ printf 'chapter: Three and always\n'; good_rows; } >"$work/bad/CHAPTER.txt"
for name in SHORT LONG WIDE NARROW LOWER LETTERA BLANK TWOSTARTS NOSTART CRLF NUL KIND TWONAMES CONTROL CHAPTER; do
  expect_refused "$name"
done

# One bad source among good ones: nothing at all is written.
mkdir "$work/mixed"
good_rows >"$work/bad/GOOD.txt"
if bash "$make_levels" -o "$work/mixed" "$work/bad/GOOD.txt" "$work/bad/WIDE.txt" 2>/dev/null; then
  fail "a set with a bad source was accepted"
fi
[[ -z "$(ls "$work/mixed")" ]] || fail "a set with a bad source wrote files: $(ls "$work/mixed")"

# A good source without a line end after its last row: 704 bytes, "." as blank.
mkdir "$work/good"
good_rows | head -c -1 >"$work/bad/NOEOL.txt"
if bash "$make_levels" -o "$work/good" "$work/bad/NOEOL.txt" 2>"$work/good.err"; then
  expected="K$(printf '%30s' '')G$(printf '%672s' '')"
  [[ "$(wc -c <"$work/good/NOEOL.QLV")" == 704 ]] || fail "NOEOL.QLV is not 704 bytes"
  [[ "$(cat "$work/good/NOEOL.QLV")" == "$expected" ]] || fail "NOEOL.QLV holds the wrong cells"
else
  fail "a source without a last line end was refused: $(cat "$work/good.err")"
fi

# The text lines go after the board, in the order name, hint, hint2, needs,
# chapter, each ending in a line end, whatever their order in the source.
{ printf '# a comment\nchapter: 4 Leaps\nneeds: jump\nhint2: Far.\nhint: Leap.\nname: Gap\n'; good_rows; } >"$work/bad/TEXT.txt"
if bash "$make_levels" -o "$work/good" "$work/bad/TEXT.txt" 2>"$work/good.err"; then
  [[ "$(tail -c +705 "$work/good/TEXT.QLV")" == $'name: Gap\nhint: Leap.\nhint2: Far.\nneeds: jump\nchapter: 4 Leaps' ]] ||
    fail "TEXT.QLV has the wrong text lines: $(tail -c +705 "$work/good/TEXT.QLV" | od -c | head -3)"
  [[ "$(tail -c 1 "$work/good/TEXT.QLV" | od -An -c | tr -d ' ')" == '\n' ]] || fail "TEXT.QLV does not end in a line end"
else
  fail "a source with text lines was refused: $(cat "$work/good.err")"
fi

# The whole set must be numbered 1, 2, 3, ... without a gap.
mkdir -p "$work/tree/tools/levels" "$work/tree/levels" "$work/tree/data"
cp "$make_levels" "$work/tree/tools/levels/"
good_rows >"$work/tree/levels/LEVEL1.txt"
good_rows >"$work/tree/levels/LEVEL3.txt"
if bash "$work/tree/tools/levels/make-levels.sh" 2>"$work/tree.err"; then
  fail "levels 1 and 3 without 2 were accepted"
fi
[[ "$(cat "$work/tree.err")" == *"LEVEL2.txt"* ]] || fail "the gap is not named: $(cat "$work/tree.err")"
[[ -z "$(ls "$work/tree/data")" ]] || fail "a set with a gap wrote files"
good_rows >"$work/tree/levels/LEVEL2.txt"
bash "$work/tree/tools/levels/make-levels.sh" || fail "levels 1 to 3 were refused"
[[ "$(ls "$work/tree/data" | tr '\n' ' ')" == "LEVEL1.QLV LEVEL2.QLV LEVEL3.QLV " ]] ||
  fail "levels 1 to 3 made: $(ls "$work/tree/data")"

if ((failures)); then
  echo "$failures failures" >&2
  exit 1
fi
echo "level files and converter: all checks passed"
