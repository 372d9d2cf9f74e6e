#!/usr/bin/env bash
# The screens and files of the game stay exactly as they are: every key script
# in tests/screens/NAME/script.txt walks through screens (the menu, the
# information page, the game with every landing rule, TIME UP, GAME OVER,
# WELL DONE, the highscore screens and file, the name entry, F10, the file
# selector and the editor) and dumps the screen after each step; the md5 sum
# of every dump and of every file left in the folder, and the exit status,
# must be those in tests/screens/sums.txt.
#
#   bash tests/screen_sums.sh BUILD_DIR SOURCE_DIR
#
# A folder holds its script, the boards it plays (boards.txt: a line
# "== NAME.QLV", then the board's rows from the top, "." a gap, short rows and
# missing rows gaps) and any other file the game finds there (a table, a level
# with bytes that are no letters, files in the way of a screenshot). The
# game's fonts come from data/.
#
# When a screen or file is meant to change, rewrite the sums with
#   QUARLEN_UPDATE_SCREEN_SUMS=1 bash tests/screen_sums.sh BUILD_DIR SOURCE_DIR
# and say in the commit which pictures changed and why; on a failure the sums
# found are in BUILD_DIR/screen_sums.found and the pictures in
# BUILD_DIR/screen_sums/.
set -euo pipefail
export LC_ALL=C

build="$(cd "$1" && pwd)"
source="$(cd "$2" && pwd)"
bin="$build/quarlen-script"
[[ -x "$bin" ]] || { echo "no quarlen-script in $build" >&2; exit 1; }
screens="$source/tests/screens"
stored="$screens/sums.txt"
found="$build/screen_sums.found"
pictures="$build/screen_sums"

rm -rf "$pictures"
mkdir -p "$pictures"

# Writes the boards of boards.txt into a folder, 704 bytes each.
write_boards() {  # boards.txt, folder
  awk -v out="$2" '
    function flush(   r, row, f) {
      if (name == "") return
      f = out "/" name
      printf "" >f
      for (r = 0; r < 22; r++) {
        row = (r < n) ? rows[r] : ""
        gsub(/\./, " ", row)
        while (length(row) < 32) row = row " "
        printf "%s", substr(row, 1, 32) >>f
      }
      close(f)
    }
    /^== / { flush(); name = substr($0, 4); n = 0; next }
    { rows[n++] = $0 }
    END { flush() }
  ' "$1"
}

: >"$found"
for dir in "$screens"/*/; do
  name=$(basename "$dir")
  run="$pictures/$name"
  mkdir "$run"
  cp "$source"/data/*.QBF "$run"/
  for f in "$dir"*; do
    case $(basename "$f") in
      boards.txt) write_boards "$f" "$run" ;;
      *) cp "$f" "$run"/ ;;
    esac
  done
  status=0
  (cd "$run" && timeout 120 "$bin" script.txt >/dev/null 2>"$run.stderr" </dev/null) || status=$?
  echo "status $status  $name" >>"$found"
  (cd "$run" && find . -type f ! -name '*.QBF' ! -name script.txt | sed 's|^\./||' | sort |
    while read -r f; do echo "$(md5sum <"$f" | cut -c1-32)  $name/$f"; done) >>"$found"
done

if [[ "${QUARLEN_UPDATE_SCREEN_SUMS:-}" == 1 ]]; then
  cp "$found" "$stored"
  echo "rewrote $stored ($(wc -l <"$stored") lines)"
  exit 0
fi
if ! cmp -s "$stored" "$found"; then
  echo "FAIL: screens or files differ from tests/screens/sums.txt (< stored, > found):" >&2
  diff "$stored" "$found" | grep '^[<>]' | head -40 >&2 || true
  echo "the pictures are in $pictures; the sums found in $found" >&2
  exit 1
fi
rm -rf "$pictures" "$found"
echo "ok: $(grep -c '\.tga$' "$stored") screens and $(grep -vc '\.tga$\|^status' "$stored") files of $(grep -c '^status' "$stored") scripts"
