#!/usr/bin/env bash
# Inputs per second of each fuzz target on fixed inputs (its seed corpus, run
# over and over), for one or more builds side by side:
#   scripts/measure-fuzz.sh build/fuzz [other-build ...]
# Each build is a tree configured as scripts/test.d/50-fuzz.sh configures
# build/fuzz. The start of a target (loading, the first input) is left out:
# a rate is (6 passes - 1 pass) / the time between them.
set -euo pipefail
cd "$(dirname "$0")/.."
[ $# -gt 0 ] || set -- build/fuzz
targets=${QUARLEN_FUZZ_TARGETS:-"font level highscore script program"}
passes() {  # build target count: milliseconds for count passes over the corpus
  local files=() i
  for ((i = 0; i < $3; i++)); do files+=("$PWD/fuzz/corpus/$2"/*); done
  local start end
  start=$(date +%s%N)
  "$1/fuzz_$2" "${files[@]}" >/dev/null 2>&1 || { echo "fuzz_$2 in $1 failed" >&2; exit 1; }
  end=$(date +%s%N)
  echo $(( (end - start) / 1000000 ))
}
printf '%-12s' target
for b in "$@"; do printf ' %22s' "$b"; done
echo
for t in $targets; do
  n=$(ls "fuzz/corpus/$t" | wc -l)
  printf '%-12s' "fuzz_$t"
  for b in "$@"; do
    one=$(passes "$b" "$t" 1)
    six=$(passes "$b" "$t" 6)
    ms=$(( six > one ? six - one : 1 ))
    printf ' %16d in/s ' $(( 5 * n * 1000 / ms ))
  done
  echo
done
