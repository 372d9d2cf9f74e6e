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
# (made single stones, the level still clears) or whose red stones stand
# without a reverse stone: only their needs lines and red stones may fail
# for now. The list only shrinks.
redrawing=" 5 9 12 14 16 18 21 22 28 29 30 45 "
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
    report="$("$solve" --check "$qlv" 2>&1)" || status=$?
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

# --- Each kind of stone is met first on its own, and the set climbs ---------
# In number order, a level brings at most one kind of stone the player has not
# met yet, and the first one-way stone of either way stands without the other
# way. By the grade: no level after the first ten grades below one of them,
# and the last ten grade at least as high as every level before them.
declare -A kind_of=([B]=life [C]=reverse [D]=triple [E]=red [F]=double [H]=grey [M]=jump [N]=bonus [O]=left [P]=right)
declare -A met=()
count=${#sources[@]}
grades=()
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
  if [[ -x "$solve" ]]; then
    line="$("$solve" --grade "$source/data/LEVEL$n.QLV" 2>&1)" || true
    grade="$(sed -n 's/^grade=\([0-9]*\) .*/\1/p' <<<"$line")"
    [[ -n "$grade" ]] || fail "LEVEL$n: no grade: $line"
    grades[n]="${grade:-0}"
  fi
done
if [[ -x "$solve" ]] && ((count > 20)); then
  first_max=0 before_last=0
  for ((n = 1; n <= 10; n++)); do ((grades[n] > first_max)) && first_max=${grades[n]}; done
  for ((n = 11; n <= count; n++)); do
    ((grades[n] >= first_max)) || fail "LEVEL$n grades ${grades[n]}, below a level of the first ten ($first_max)"
  done
  for ((n = 1; n <= count - 10; n++)); do ((grades[n] > before_last)) && before_last=${grades[n]}; done
  for ((n = count - 9; n <= count; n++)); do
    ((grades[n] >= before_last)) || fail "LEVEL$n is one of the last ten and grades ${grades[n]}, below $before_last"
  done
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
