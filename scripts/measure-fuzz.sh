#!/usr/bin/env bash
# Inputs per second of each fuzz target on fixed inputs (this checkout's seed
# corpus, run over and over), for one or more builds side by side:
#   scripts/measure-fuzz.sh build/fuzz [other-build ...]
# Each build is a tree configured as scripts/test.d/50-fuzz.sh configures
# build/fuzz. A rate is per second of the target's processor time (user and
# system), which a busy machine disturbs far less than the clock. The start of
# a target (loading, the first input) is left out: a rate is (N passes - 1
# pass) / the time between them, N = 6, or 51, 501, 5001 until that time is a
# second or more; each count of passes is timed three times and the least time
# taken. A build without the target shows "-".
#   QUARLEN_FUZZ_TARGETS="level program"   the targets (default: every one)
set -euo pipefail
cd "$(dirname "$0")/.."
[ $# -gt 0 ] || set -- build/fuzz
targets=${QUARLEN_FUZZ_TARGETS:-"font level highscore script program settings command_line files solver card generator tools front careful"}
cpu_ms() {  # build target count: least processor milliseconds of three runs of count passes
  # Passes as the corpus given again and again, so that no input follows
  # itself; beyond 500 of them (a command line's length) each such pass
  # runs every input count / 500 times in a row (-runs).
  local files=() i best= times=1 copies=$3
  [ "$copies" -le 501 ] || { times=$(( ($3 + 500) / 501 )); copies=501; }
  for ((i = 0; i < copies; i++)); do files+=("$PWD/fuzz/corpus/$2"/*); done
  for i in 1 2 3; do
    local t
    # bash's time: the processor seconds of the target, user + system.
    t=$( { TIMEFORMAT='%3U %3S'; time "$1/fuzz_$2" -runs="$times" "${files[@]}" >/dev/null 2>&1; } 2>&1 ) ||
      { echo "fuzz_$2 in $1 failed" >&2; exit 1; }
    t=$(awk '{ printf "%d", ($1 + $2) * 1000 }' <<<"$t")
    [ -n "$best" ] && [ "$best" -le "$t" ] || best=$t
  done
  echo "$best"
}
printf '%-18s' target
for b in "$@"; do printf ' %22s' "$b"; done
echo
for t in $targets; do
  n=$(ls "fuzz/corpus/$t" | wc -l)
  printf '%-18s' "fuzz_$t"
  for b in "$@"; do
    if [ ! -x "$b/fuzz_$t" ]; then
      printf ' %22s' -
      continue
    fi
    one=$(cpu_ms "$b" "$t" 1)
    passes=6
    while :; do
      many=$(cpu_ms "$b" "$t" $passes)
      ms=$(( many > one ? many - one : 1 ))
      [ "$ms" -lt 1000 ] && [ "$passes" -lt 6000 ] || break
      passes=$(( (passes - 1) * 10 + 1 ))
    done
    [ "$passes" -le 501 ] || passes=$(( (passes + 500) / 501 * 501 ))  # as cpu_ms ran them
    printf ' %17d in/s' $(( (passes - 1) * n * 1000 / ms ))
  done
  echo
done
