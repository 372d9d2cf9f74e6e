#!/usr/bin/env bash
# The program's layers, lowest first: rules (the board and the step of a
# key, which include nothing else of the house), platform (the machine),
# gfx (drawing), game, scores and the solver beside each other, editor
# (above game and scores), frame (start-up and the chain of screens), the front-end core that
# the window and the page share (front), the window and the page themselves
# beside each other (sdl, web), the programs' main files. A file includes
# only its own layer or lower ones, and no file includes itself through others.
#
#   bash tests/layers_test.sh BUILD_DIR SOURCE_DIR
set -euo pipefail
export LC_ALL=C
cd "$2/src"

rank() {
  case "$1" in
    rules/*) echo 0 ;;
    platform/*) echo 1 ;;
    gfx/*) echo 2 ;;
    game/* | scores/* | solver/*) echo 3 ;;
    editor/*) echo 4 ;;
    frame/*) echo 5 ;;
    front/*) echo 6 ;;
    sdl/* | web/*) echo 7 ;;
    main_*) echo 8 ;;
    *) echo 9 ;;
  esac
}

failures=0
edges=""
for file in $(find . -name '*.cpp' -o -name '*.h' | sed 's|^\./||' | sort); do
  for included in $(sed -n 's/^#include "\([^"]*\)".*/\1/p' "$file"); do
    [[ -f "$included" ]] || continue
    edges+="$file $included"$'\n'
    from=$(rank "$file") to=$(rank "$included")
    # Modules of one layer stay apart (the game knows nothing of the scores,
    # the window nothing of the page).
    if ((to > from)) || { ((to == from)) && ((from == 3 || from == 7)) && [[ "${file%%/*}" != "${included%%/*}" ]]; }; then
      echo "FAIL: $file includes $included, a higher layer or a module beside its own" >&2
      failures=$((failures + 1))
    fi
  done
done

# A cycle of includes between files.
cycle=$(printf '%s' "$edges" | sort -u | tsort 2>&1 >/dev/null) || true
if [[ -n "$cycle" ]]; then
  echo "FAIL: files include each other: $cycle" >&2
  failures=$((failures + 1))
fi

((failures == 0)) && echo "layers: every include goes down, no cycles"
exit $((failures > 0))
