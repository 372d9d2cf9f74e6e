#!/usr/bin/env bash
# libFuzzer with AddressSanitizer and UndefinedBehaviorSanitizer (Debian's
# clang) over the font, level, highscore and key-script inputs and key
# sequences through every screen: each target for a bounded time on a copy of
# its seed corpus in fuzz/corpus/. Fails on any crash, leak, timeout or
# memory blow-up; the input that caused it is written to build/fuzz/crashes/.
#   QUARLEN_FUZZ_SECONDS=N   seconds per target (default 25)
set -euo pipefail
cd "$(dirname "$0")/../.."
seconds=${QUARLEN_FUZZ_SECONDS:-25}
build=$(pwd)/build/fuzz  # absolute: the targets work in a scratch folder of their own
cmake -S . -B "$build" -DCMAKE_CXX_COMPILER=clang++ -DCMAKE_BUILD_TYPE=RelWithDebInfo -DQUARLEN_FUZZ=ON \
  -DQUARLEN_SANITIZE=ON -DQUARLEN_TESTS=OFF -DQUARLEN_WINDOW=OFF -DQUARLEN_WERROR=ON
targets=(font level highscore script program settings command_line files solver)
cmake --build "$build" -j"${QUARLEN_JOBS:-$(nproc)}" --target "${targets[@]/#/fuzz_}"
mkdir -p "$build/crashes"
export ASAN_OPTIONS=${ASAN_OPTIONS:+$ASAN_OPTIONS:}detect_leaks=1
export UBSAN_OPTIONS=${UBSAN_OPTIONS:+$UBSAN_OPTIONS:}print_stacktrace=1:halt_on_error=1
failed=()
summary=()
for t in "${targets[@]}"; do
  # The corpus grows while fuzzing: work on a copy, so the checkout stays clean.
  work="$build/corpus-run/$t"
  rm -rf "$work"
  mkdir -p "$work"
  cp fuzz/corpus/"$t"/* "$work"/
  bash fuzz/seeds.sh "$t" "$work"
  log="$build/fuzz_$t.log"
  # Inputs of faults found before, each run once: they must stay fixed.
  if compgen -G "fuzz/regressions/$t/*" >/dev/null; then
    "$build/fuzz_$t" -timeout=20 -rss_limit_mb=2048 "$(pwd)/fuzz/regressions/$t"/* >"$log" 2>&1 ||
      { echo "fuzz_$t: an old fault is back (fuzz/regressions/$t)" >&2; tail -20 "$log" >&2; failed+=("$t"); }
  fi
  echo "--- fuzz_$t for $seconds s"
  if "$build/fuzz_$t" -max_total_time="$seconds" -timeout=20 -rss_limit_mb=2048 -print_final_stats=1 \
       -artifact_prefix="$build/crashes/$t-" "$work" >"$log" 2>&1; then
    result=ok
  else
    result=FAILED
    failed+=("$t")
    grep -E "ERROR|SUMMARY|Test unit written" "$log" >&2 || tail -20 "$log" >&2
  fi
  runs=$(sed -n 's/^stat::number_of_executed_units: *//p' "$log")
  rate=$(sed -n 's/^stat::average_exec_per_sec: *//p' "$log")
  summary+=("$(printf 'fuzz_%-10s %-7s %8s executions %6s exec/s' "$t" "$result" "${runs:-?}" "${rate:-?}")")
done
printf '%s\n' "${summary[@]}"
# How much of the game the corpora reach now, seeds and finds together.
scripts/fuzz-coverage.sh "$build/corpus-run" "${targets[@]}" || failed+=(coverage)
if [ ${#failed[@]} -gt 0 ]; then
  echo "fuzzing found a fault in: ${failed[*]} (inputs in $build/crashes/)" >&2
  exit 1
fi
