#!/usr/bin/env bash
# Plays the stored solution of every shipped level through the real program
# and checks, from the screen it leaves, that the level was cleared without a
# life lost.
#
#   bash tests/level_solutions.sh BUILD_DIR SOURCE_DIR
#
# Each level n is installed alone as LEVEL1.QLV, so it starts a fresh game
# (3 lives, no jumps), with a marker level as LEVEL2.QLV behind it. After the
# solution the screen must show the marker's board (the next level came up)
# and a Lifes value drawn exactly like the one of a game holding the lives the
# solution's "# lives left:" line names, or up to one more for every bonus
# stone it names in "# bonus stones taken:" (their reward is random).
set -euo pipefail
export LC_ALL=C

build="$(cd "$1" && pwd)"
source="$(cd "$2" && pwd)"
bin="$build/quarlen-script"
make_levels="$source/tools/levels/make-levels.sh"
[[ -x "$bin" ]] || { echo "no quarlen-script in $build" >&2; exit 1; }

work="$(mktemp -d "${TMPDIR:-/tmp}/quarlen-solutions.XXXXXX")"
trap 'rm -rf "$work"' EXIT

readonly screen_bytes=307986
readonly pixels_at=$((18 + 768)) # header and colour map come first
readonly max_keys=680
readonly max_lives=29 # 3 and the row of life stones below

# A fresh folder holding the fonts.
new_folder() {
  mkdir "$1"
  cp "$source"/data/*.QBF "$1"/
}

# Runs a script in a folder; the program must end by itself with status 0.
run_script() {
  local folder="$1" status=0
  timeout 300 "$bin" script.txt >"$folder/out.txt" 2>&1 <"/dev/null" || status=$?
  return $status
}

# The board (rows 0 to 439) and the Lifes value box (x 384 to 431, y 468 to
# 479) of a screen dump.
board() { tail -c +$((pixels_at + 1)) "$1" | head -c $((640 * 440)); }
lives_box() {
  local y
  for ((y = 468; y <= 479; y++)); do
    tail -c +$((pixels_at + y * 640 + 384 + 1)) "$1" | head -c 48
  done
}
same() { [[ "$("$1" "$2" | md5sum)" == "$("$1" "$3" | md5sum)" ]]; }

# --- Fixtures: a marker level and a row of life stones ----------------------
mkdir "$work/src"
{
  # A chequered board of grey and red stones, the start in the top left
  # corner and one single stone in the bottom right, so that it is not
  # cleared at once.
  for ((r = 0; r < 22; r++)); do
    line=""
    for ((c = 0; c < 32; c++)); do
      if ((r == 0 && c == 0)); then line+="K"
      elif ((r == 21 && c == 31)); then line+="G"
      elif (((r + c) % 2)); then line+="E"
      else line+="H"; fi
    done
    echo "$line"
  done
} >"$work/src/MARKER.txt"
{
  # Start in the top left corner facing right, 26 life stones to its right.
  echo "KBBBBBBBBBBBBBBBBBBBBBBBBBB....."
  for ((r = 1; r < 21; r++)); do echo "................................"; done
  echo "...............................G"
} >"$work/src/LIVES.txt"
mkdir "$work/fixtures"
bash "$make_levels" -o "$work/fixtures" "$work/src/MARKER.txt" "$work/src/LIVES.txt"

new_folder "$work/marker"
cp "$work/fixtures/MARKER.QLV" "$work/marker/LEVEL1.QLV"
printf 'key Enter\nwait 1\ndump marker.tga\n' >"$work/marker/script.txt"
(cd "$work/marker" && run_script "$work/marker") || { echo "marker run failed" >&2; cat "$work/marker/out.txt" >&2; exit 1; }

new_folder "$work/lives"
cp "$work/fixtures/LIVES.QLV" "$work/lives/LEVEL1.QLV"
{
  printf 'key Enter\nwait 1\ndump lives3.tga\n'
  for ((i = 4; i <= max_lives; i++)); do printf 'key Right\nwait 1\ndump lives%d.tga\n' "$i"; done
} >"$work/lives/script.txt"
(cd "$work/lives" && run_script "$work/lives") || { echo "lives run failed" >&2; cat "$work/lives/out.txt" >&2; exit 1; }
for ((i = 3; i <= max_lives; i++)); do
  [[ $(wc -c <"$work/lives/lives$i.tga") == "$screen_bytes" ]] || { echo "no dump with $i lives" >&2; exit 1; }
done
# The references must tell the counts apart, or the check below means nothing.
if same lives_box "$work/lives/lives3.tga" "$work/lives/lives4.tga"; then
  echo "the Lifes value looks the same with 3 and 4 lives" >&2
  exit 1
fi

# --- Every level with its solution ------------------------------------------
shopt -s nullglob
levels=()
for src in "$source"/levels/LEVEL*.txt; do
  n="${src##*/LEVEL}"
  levels+=("${n%.txt}")
done
for keys in "$source"/levels/LEVEL*.keys; do
  n="${keys##*/LEVEL}"
  n="${n%.keys}"
  [[ -f "$source/levels/LEVEL$n.txt" ]] || { echo "LEVEL$n.keys: a solution without a level" >&2; exit 1; }
done
((${#levels[@]})) || { echo "no levels in $source/levels" >&2; exit 1; }
mapfile -t levels < <(printf '%s\n' "${levels[@]}" | sort -n)

failures=0
fail() {
  echo "level $1: $2" >&2
  failures=$((failures + 1))
}

for n in "${levels[@]}"; do
  keys="$source/levels/LEVEL$n.keys"
  level="$source/data/LEVEL$n.QLV"
  [[ -f "$keys" ]] || { fail "$n" "no solution LEVEL$n.keys"; continue; }
  [[ -f "$level" ]] || { fail "$n" "no data/LEVEL$n.QLV"; continue; }
  lives="" bonus="" presses=0
  while IFS= read -r line || [[ -n "$line" ]]; do
    if [[ -z "$lives" && "$line" =~ ^"# lives left: "([0-9]+) ]]; then lives="${BASH_REMATCH[1]}"; fi
    if [[ -z "$bonus" && "$line" =~ ^"# bonus stones taken: "([0-9]+) ]]; then bonus="${BASH_REMATCH[1]}"; fi
    if [[ "$line" == "key "* ]]; then presses=$((presses + 1)); fi
  done <"$keys"
  [[ -n "$lives" ]] || { fail "$n" "the solution has no \"# lives left:\" line"; continue; }
  bonus="${bonus:-0}"
  if ((lives < 3 || lives + bonus > max_lives)); then
    fail "$n" "lives left $lives (+$bonus) is outside what the test can recognise (3 to $max_lives)"
    continue
  fi
  if ((presses > max_keys + 1)); then
    fail "$n" "$((presses - 1)) key presses; a solution should stay under $max_keys"
    continue
  fi

  folder="$work/level$n"
  new_folder "$folder"
  cp "$level" "$folder/LEVEL1.QLV"
  cp "$work/fixtures/MARKER.QLV" "$folder/LEVEL2.QLV"
  { cat "$keys"; printf '\nwait 1\ndump end.tga\n'; } >"$folder/script.txt"
  status=0
  (cd "$folder" && run_script "$folder") || status=$?
  if ((status != 0)); then
    fail "$n" "quarlen-script ended with status $status: $(tr '\n' ' ' <"$folder/out.txt")"
    continue
  fi
  if [[ ! -f "$folder/end.tga" || $(wc -c <"$folder/end.tga") != "$screen_bytes" ]]; then
    fail "$n" "the final dump is missing"
    continue
  fi
  if ! same board "$folder/end.tga" "$work/marker/marker.tga"; then
    fail "$n" "the next level did not come up: the solution does not clear the level"
    continue
  fi
  matched=""
  for ((i = lives; i <= lives + bonus; i++)); do
    if same lives_box "$folder/end.tga" "$work/lives/lives$i.tga"; then
      matched=$i
      break
    fi
  done
  if [[ -z "$matched" ]]; then
    fail "$n" "the Lifes value is not $lives$( ((bonus)) && echo " to $((lives + bonus))"): a life was lost or miscounted"
    continue
  fi
  echo "level $n: cleared, $matched lives"
done

if ((failures)); then
  echo "$failures of ${#levels[@]} levels failed" >&2
  exit 1
fi

# --- The whole set in one game, as a player meets it -------------------------
# Jumps and lives now carry over from level to level; the marker follows the
# last level.
folder="$work/all"
new_folder "$folder"
for n in "${levels[@]}"; do cp "$source/data/LEVEL$n.QLV" "$folder/"; done
cp "$work/fixtures/MARKER.QLV" "$folder/LEVEL$((${#levels[@]} + 1)).QLV"
total_lives=3 total_bonus=0
{
  printf 'key Enter\nwait 1\n'
  for n in "${levels[@]}"; do
    keys="$source/levels/LEVEL$n.keys"
    skipping=1
    while IFS= read -r line || [[ -n "$line" ]]; do
      if [[ "$line" =~ ^"# lives left: "([0-9]+) ]]; then total_lives=$((total_lives + BASH_REMATCH[1] - 3)); fi
      if [[ "$line" =~ ^"# bonus stones taken: "([0-9]+) ]]; then total_bonus=$((total_bonus + BASH_REMATCH[1])); fi
      [[ -z "$line" || "$line" == "#"* ]] && continue
      # Each solution starts the game from the menu; here only the first does.
      if ((skipping == 1)) && [[ "$line" == "key Enter" ]]; then skipping=2; continue; fi
      if ((skipping == 2)) && [[ "$line" == "wait "* ]]; then skipping=0; continue; fi
      skipping=0
      echo "$line"
    done <"$keys"
    printf 'wait 1\n'
  done
  printf 'dump end.tga\n'
} >"$folder/script.txt"
status=0
(cd "$folder" && run_script "$folder") || status=$?
if ((status != 0)) || [[ ! -f "$folder/end.tga" ]]; then
  echo "the whole set: quarlen-script ended with status $status: $(tr '\n' ' ' <"$folder/out.txt")" >&2
  exit 1
fi
if ! same board "$folder/end.tga" "$work/marker/marker.tga"; then
  echo "the whole set in one game does not reach the level after the last" >&2
  exit 1
fi
matched=""
for ((i = total_lives; i <= total_lives + total_bonus && i <= max_lives; i++)); do
  if same lives_box "$folder/end.tga" "$work/lives/lives$i.tga"; then matched=$i; fi
done
if [[ -z "$matched" ]]; then
  echo "the whole set in one game: the Lifes value is not $total_lives to $((total_lives + total_bonus))" >&2
  exit 1
fi
echo "the whole set in one game: cleared, $matched lives"
echo "all ${#levels[@]} solutions clear their levels"
