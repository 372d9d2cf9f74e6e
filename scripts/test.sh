#!/usr/bin/env bash
# Installs what is missing, then builds and tests every configuration a user or
# packager builds: each stage is a script in scripts/test.d. Warnings are
# errors here (QUARLEN_WERROR), never in a user's own build.
#   scripts/test.sh             every stage
#   scripts/test.sh sanitize    only the stages whose names contain a word given
# Stages that do not depend on each other run side by side when there are
# cores for it (two at a time on fewer than nine); a stage that needs another
# one's build tree says so in a line "# after: NAME". Each stage writes its
# output to build/test-logs/NAME.log, shown when it fails; what the stages
# measured, and the time of every stage and of the whole run, are printed at
# the end.
#   QUARLEN_JOBS=N            cores to use (default: all)
#   QUARLEN_STAGES_AT_ONCE=N  stages run side by side (default: a stage per three cores)
#   QUARLEN_STAGE_TIMEOUT=S   seconds a stage may take before it is stopped (default 3600)
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/install-deps.sh test
root=$(pwd)
cores=${QUARLEN_JOBS:-$(nproc)}
# At least two at a time: much of a stage is waiting (a window test at the
# game's own pace, fuzzing for a fixed time), which another stage's compiler
# can use even where there are only two cores.
at_once=${QUARLEN_STAGES_AT_ONCE:-$(( cores / 3 ))}
[ -n "${QUARLEN_STAGES_AT_ONCE:-}" ] || [ "$at_once" -ge 2 ] || at_once=2
[ "$at_once" -ge 1 ] || at_once=1
# Each stage runs its builds and tests with a share of the cores; shares add up
# to about twice the cores, as a stage that waits (tests, fuzzing) leaves its
# share to the others.
share=$(( (2 * cores + at_once - 1) / at_once ))
[ "$at_once" -gt 1 ] || share=$cores
[ "$share" -ge 1 ] || share=1
timeout_s=${QUARLEN_STAGE_TIMEOUT:-3600}
logs=$root/build/test-logs
mkdir -p "$logs"

# A compiler cache, so that a tree built before (another checkout, another
# run) is not compiled again: paths below the checkout are hashed relative to
# it, so a fresh clone finds what an earlier one built.
if command -v ccache >/dev/null 2>&1; then
  export QUARLEN_LAUNCHER=ccache CCACHE_BASEDIR=$root CCACHE_NOHASHDIR=1
fi

stages=()
for stage in scripts/test.d/*.sh; do
  name=$(basename "$stage" .sh)
  if [ $# -gt 0 ]; then
    wanted=0
    for w in "$@"; do case "$name" in *"$w"*) wanted=1 ;; esac; done
    [ "$wanted" -eq 1 ] || continue
  fi
  stages+=("$name")
done
[ ${#stages[@]} -gt 0 ] || { echo "no stage matches: $*" >&2; exit 2; }

declare -A state started took pid_of
for name in "${stages[@]}"; do state[$name]=waiting; done
# Stopped from outside: the running stages are stopped too.
trap 'kill "${pid_of[@]}" 2>/dev/null; exit 130' INT TERM
start_all=$(date +%s)

# True when every stage this one comes after (among those run) has ended.
ready() {
  local after
  for after in $(sed -n 's/^# after: *//p' "scripts/test.d/$1.sh"); do
    case "${state[$after]:-none}" in none | ok | FAILED) ;; *) return 1 ;; esac
  done
}

launch() {
  local name=$1
  state[$name]=running
  started[$name]=$(date +%s)
  echo "=== $name started (QUARLEN_JOBS=$share)"
  QUARLEN_JOBS=$share QUARLEN_CORES=$cores timeout --kill-after=30 "$timeout_s" bash "scripts/test.d/$name.sh" >"$logs/$name.log" 2>&1 &
  pid_of[$name]=$!
}

finish() {
  local name=$1 status=$2
  took[$name]=$(( $(date +%s) - ${started[$name]} ))
  if [ "$status" -eq 0 ]; then
    state[$name]=ok
    echo "=== $name ok (${took[$name]} s)"
  else
    state[$name]=FAILED
    [ "$status" -ne 124 ] || echo "=== $name stopped after $timeout_s s"
    echo "=== $name FAILED (${took[$name]} s, status $status); the end of $logs/$name.log:"
    tail -n 150 "$logs/$name.log"
    echo "=== end of $name"
  fi
}

while :; do
  running=0
  left=0
  for name in "${stages[@]}"; do
    case "${state[$name]}" in running) running=$((running + 1)) ;; waiting) left=$((left + 1)) ;; esac
  done
  for name in "${stages[@]}"; do
    [ "$running" -lt "$at_once" ] || break
    if [ "${state[$name]}" = waiting ] && ready "$name"; then
      launch "$name"
      running=$((running + 1))
      left=$((left - 1))
    fi
  done
  [ "$running" -gt 0 ] || break
  # The next stage to end (each stage has its time limit).
  ended=""
  status=0
  wait -n -p ended "${pid_of[@]}" || status=$?
  for name in "${stages[@]}"; do
    if [ "${state[$name]}" = running ] && [ "${pid_of[$name]}" = "$ended" ]; then
      unset "pid_of[$name]"
      finish "$name" "$status"
    fi
  done
done

# The figures the stages measured (lines "measured: ..." of their logs).
for name in "${stages[@]}"; do
  [ ! -f "$logs/$name.log" ] || [ "${state[$name]}" = waiting ] || grep -h '^measured:' "$logs/$name.log" | sed "s/^/$name /" || true
done
echo "=== summary"
failed=()
for name in "${stages[@]}"; do
  if [ "${state[$name]}" = waiting ]; then state[$name]="not run"; fi
  printf '%-24s %-7s %5s s\n' "$name" "${state[$name]}" "${took[$name]:--}"
  [ "${state[$name]}" = ok ] || failed+=("$name")
done
printf '%-24s %-7s %5d s\n' "whole run" "" $(( $(date +%s) - start_all ))
if [ ${#failed[@]} -gt 0 ]; then
  echo "failed: ${failed[*]}" >&2
  exit 1
fi
