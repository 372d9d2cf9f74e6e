#!/usr/bin/env bash
# libFuzzer with AddressSanitizer and UndefinedBehaviorSanitizer (Debian's
# clang) over the font, level, highscore and key-script inputs and key
# sequences through every screen: each target for a bounded time on a copy of
# its seed corpus in fuzz/corpus/, all of them at once on the machine's cores
# (in turns where there are fewer cores than targets). Fails on any crash,
# leak, timeout or memory blow-up; the input that caused it is written to
# build/fuzz/crashes/.
#   QUARLEN_FUZZ_SECONDS=N   seconds of fuzzing in all (default 125)
set -euo pipefail
cd "$(dirname "$0")/../.."
total_seconds=${QUARLEN_FUZZ_SECONDS:-125}
jobs=${QUARLEN_JOBS:-$(nproc)}
build=$(pwd)/build/fuzz  # absolute: the targets work in a scratch folder of their own
cmake -S . -B "$build" -DCMAKE_CXX_COMPILER=clang++ -DCMAKE_BUILD_TYPE=RelWithDebInfo -DQUARLEN_FUZZ=ON \
  -DQUARLEN_SANITIZE=ON -DQUARLEN_TESTS=OFF -DQUARLEN_WINDOW=OFF -DQUARLEN_WERROR=ON \
  ${QUARLEN_LAUNCHER:+-DCMAKE_CXX_COMPILER_LAUNCHER=$QUARLEN_LAUNCHER}
targets=(font level highscore script program settings command_line files solver card generator tools front careful)
cmake --build "$build" -j"$jobs" --target "${targets[@]/#/fuzz_}"
mkdir -p "$build/crashes"
export ASAN_OPTIONS=${ASAN_OPTIONS:+$ASAN_OPTIONS:}detect_leaks=1
export UBSAN_OPTIONS=${UBSAN_OPTIONS:+$UBSAN_OPTIONS:}print_stacktrace=1:halt_on_error=1
failed=()
summary=()
# Every target at once, each with fuzzing processes on a share of the
# machine's cores (QUARLEN_CORES, from the test command; else the stage's
# share) by its weight: the targets whose inputs play whole games get more,
# and the font target, whose every input is drawn as text.
# Where there are fewer cores than targets, they take turns, as many at a
# time as there are cores, the time shared out between the turns. All of a
# target's processes work on one corpus folder, each taking in what the
# others add. (Not at a lower priority: a time limit for one input is
# measured on the clock, and starved fuzzers would overrun it while the other
# stages build.)
cores=${QUARLEN_CORES:-$jobs}
[ "$cores" -ge 1 ] || cores=1
weight() {
  case $1 in
    level | program | font) echo 3 ;;
    highscore | solver) echo 2 ;;
    *) echo 1 ;;
  esac
}
turns=$(( (${#targets[@]} + cores - 1) / cores ))
seconds=$(( total_seconds / turns ))
[ "$seconds" -ge 1 ] || seconds=1
fuzz_target() {  # target processes: fuzzes it; its summary line goes to $build/fuzz_$t.summary
  local t=$1 per_target=$2 work="$build/corpus-run/$1" log="$build/fuzz_$1.log" result=ok i runs pids=()
  # The corpus grows while fuzzing: work on a copy, so the checkout stays clean.
  rm -rf "$work" "$log".* "$build/fuzz_$t.summary"
  mkdir -p "$work"
  cp fuzz/corpus/"$t"/* "$work"/
  bash fuzz/seeds.sh "$t" "$work"
  # Inputs of faults found before, each run once: they must stay fixed.
  if compgen -G "fuzz/regressions/$t/*" >/dev/null; then
    "$build/fuzz_$t" -timeout=20 -rss_limit_mb=2048 "$(pwd)/fuzz/regressions/$t"/* >"$log" 2>&1 ||
      { echo "fuzz_$t: an old fault is back (fuzz/regressions/$t)" >&2; tail -20 "$log" >&2; result=FAILED; }
  fi
  echo "--- fuzz_$t for $seconds s, $per_target processes"
  for ((i = 1; i <= per_target; i++)); do
    "$build/fuzz_$t" -max_total_time="$seconds" -timeout=20 -rss_limit_mb=2048 -print_final_stats=1 \
      -artifact_prefix="$build/crashes/$t-" "$work" >"$log.$i" 2>&1 &
    pids+=($!)
  done
  for ((i = 1; i <= per_target; i++)); do
    if ! wait "${pids[$((i - 1))]}"; then
      result=FAILED
      grep -E "ERROR|SUMMARY|Test unit written" "$log.$i" >&2 || tail -20 "$log.$i" >&2
    fi
  done
  runs=$(cat "$log".[0-9]* | sed -n 's/^stat::number_of_executed_units: *//p' | awk '{n += $1} END {print n + 0}')
  printf 'fuzz_%-12s %-7s %9s inputs %7s inputs/s %6s in the corpus\n' "$t" "$result" "$runs" \
    $((runs / seconds)) "$(ls "$work" | wc -l)" >"$build/fuzz_$t.summary"
  [ "$result" = ok ]
}
# The coverage build is made while the targets fuzz.
mkdir -p "$build/corpus-run"
QUARLEN_COVERAGE_BUILD_ONLY=1 scripts/fuzz-coverage.sh "$build/corpus-run" "${targets[@]}" &
coverage_build=$!
for ((first = 0; first < ${#targets[@]}; first += cores)); do
  turn=("${targets[@]:first:cores}")
  # A process each, the cores beyond those shared out by weight, and what
  # that leaves over to the heaviest targets first, one at a time.
  declare -A processes=()
  sum=0
  for t in "${turn[@]}"; do sum=$((sum + $(weight "$t"))); done
  spare=$((cores - ${#turn[@]}))
  given=0
  for t in "${turn[@]}"; do
    processes[$t]=$(( 1 + spare * $(weight "$t") / sum ))
    given=$((given + processes[$t]))
  done
  by_weight=$(for t in "${turn[@]}"; do echo "$(weight "$t") $t"; done | sort -s -k1,1nr | cut -d' ' -f2)
  while [ "$given" -lt "$cores" ]; do
    for t in $by_weight; do
      [ "$given" -lt "$cores" ] || break
      processes[$t]=$((processes[$t] + 1))
      given=$((given + 1))
    done
  done
  pending=()
  for t in "${turn[@]}"; do
    fuzz_target "$t" "${processes[$t]}" &
    pending+=("$t:$!")
  done
  for p in "${pending[@]}"; do wait "${p#*:}" || failed+=("${p%%:*}"); done
  unset processes
done
for t in "${targets[@]}"; do summary+=("$(cat "$build/fuzz_$t.summary" 2>/dev/null || echo "fuzz_$t: no result")"); done
printf '%s\n' "${summary[@]}"
printf 'measured: %s\n' "${summary[@]}"
wait "$coverage_build" || failed+=(coverage-build)
# How much of the game the corpora reach now, seeds and finds together.
coverage=$(scripts/fuzz-coverage.sh "$build/corpus-run" "${targets[@]}") || failed+=(coverage)
echo "$coverage"
grep '^fuzz coverage' <<<"$coverage" | sed 's/^/measured: /' || true
if [ ${#failed[@]} -gt 0 ]; then
  echo "fuzzing found a fault in: ${failed[*]} (inputs in $build/crashes/)" >&2
  exit 1
fi
