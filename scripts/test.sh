#!/usr/bin/env bash
# Installs what is missing, then builds and tests every configuration a user or
# packager builds: each stage is a script in scripts/test.d. Warnings are
# errors here (QUARLEN_WERROR), never in a user's own build.
#   scripts/test.sh             every stage
#   scripts/test.sh sanitize    only the stages whose names contain a word given
# Stages that do not depend on each other run side by side when there are
# cores for it (two at a time on fewer than nine). A stage that needs another
# one's build tree says so in a line "# after: NAME" (the other stage has
# ended) or "# after: NAME:MARK" (the other stage has reached MARK, which it
# tells with `touch "$QUARLEN_MARKS.MARK"`, or has ended). A stage that mostly
# waits (plays at the game's own pace) says "# waits" and runs beside the
# others without taking a place of its own. Each stage writes its output to
# build/test-logs/NAME.log, shown when it fails; what the stages measured, and
# the time of every stage (with when it began and ended) and of the whole run,
# are printed at the end.
#   QUARLEN_JOBS=N            cores to use (default: all)
#   QUARLEN_STAGES_AT_ONCE=N  stages run side by side (default: a stage per three cores)
#   QUARLEN_STAGE_TIMEOUT=S   seconds a stage may take before it is stopped (default 3600)
# Each stage gets QUARLEN_JOBS (its share of the cores), QUARLEN_CORES (all of
# them), QUARLEN_MARKS and QUARLEN_STAGES_RUN (the names of the stages of this
# run: a stage builds in another one's tree only when that one is not run).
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
# Ninja for every tree configured afresh: it keeps all of a stage's cores
# busy across the targets (a tree made before keeps its own generator).
if command -v ninja >/dev/null 2>&1; then
  export CMAKE_GENERATOR=${CMAKE_GENERATOR:-Ninja}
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
export QUARLEN_STAGES_RUN="${stages[*]}"

declare -A state started took pid_of waits
for name in "${stages[@]}"; do
  state[$name]=waiting
  waits[$name]=0
  ! grep -q '^# waits' "scripts/test.d/$name.sh" || waits[$name]=1
  rm -f "$logs/$name.mark."*
done
ticker=""
# Stopped from outside: the running stages are stopped too.
trap 'kill "${pid_of[@]}" $ticker 2>/dev/null; exit 130' INT TERM
start_all=$(date +%s)

# True when every stage this one comes after (among those run) has ended, or
# has reached the mark named.
ready() {
  local after other mark
  for after in $(sed -n 's/^# after: *//p' "scripts/test.d/$1.sh"); do
    other=${after%%:*}
    mark=""
    [ "$other" = "$after" ] || mark=${after#*:}
    case "${state[$other]:-none}" in
      none | ok | FAILED) ;;
      running) [ -n "$mark" ] && [ -e "$logs/$other.mark.$mark" ] || return 1 ;;
      *) return 1 ;;
    esac
  done
}

# True when a waiting stage waits for a mark of a running one.
awaits_mark() {
  local name after
  for name in "${stages[@]}"; do
    [ "${state[$name]}" = waiting ] || continue
    for after in $(sed -n 's/^# after: *//p' "scripts/test.d/$name.sh"); do
      [ "${after%%:*}" != "$after" ] && [ "${state[${after%%:*}]:-none}" = running ] && return 0
    done
  done
  return 1
}

launch() {
  local name=$1
  state[$name]=running
  started[$name]=$(date +%s)
  echo "=== $name started at $(( ${started[$name]} - start_all )) s (QUARLEN_JOBS=$share)"
  QUARLEN_JOBS=$share QUARLEN_CORES=$cores QUARLEN_MARKS="$logs/$name.mark" \
    timeout --kill-after=30 "$timeout_s" bash "scripts/test.d/$name.sh" >"$logs/$name.log" 2>&1 &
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
  for name in "${stages[@]}"; do
    [ "${state[$name]}" != running ] || [ "${waits[$name]}" -eq 1 ] || running=$((running + 1))
  done
  for name in "${stages[@]}"; do
    if [ "${state[$name]}" = waiting ] && { [ "${waits[$name]}" -eq 1 ] || [ "$running" -lt "$at_once" ]; } &&
       ready "$name"; then
      launch "$name"
      [ "${waits[$name]}" -eq 1 ] || running=$((running + 1))
    fi
  done
  [ ${#pid_of[@]} -gt 0 ] || break
  # The next stage to end (each stage has its time limit), or, while a stage
  # waits for another one's mark, a look every second.
  ticker=""
  if awaits_mark; then
    sleep 1 &
    ticker=$!
  fi
  ended=""
  status=0
  wait -n -p ended "${pid_of[@]}" $ticker || status=$?
  for name in "${stages[@]}"; do
    if [ "${state[$name]}" = running ] && [ "${pid_of[$name]}" = "$ended" ]; then
      unset "pid_of[$name]"
      finish "$name" "$status"
    fi
  done
  if [ -n "$ticker" ] && [ "$ended" != "$ticker" ]; then
    kill "$ticker" 2>/dev/null || true
    wait "$ticker" 2>/dev/null || true
  fi
done

# The figures the stages measured (lines "measured: ..." of their logs).
for name in "${stages[@]}"; do
  [ ! -f "$logs/$name.log" ] || [ "${state[$name]}" = waiting ] || grep -h '^measured:' "$logs/$name.log" | sed "s/^/$name /" || true
done
echo "=== summary (seconds from the start of the run)"
failed=()
for name in "${stages[@]}"; do
  if [ "${state[$name]}" = waiting ]; then state[$name]="not run"; fi
  if [ -n "${took[$name]:-}" ]; then
    from=$(( ${started[$name]} - start_all ))
    printf '%-24s %-7s %5s s   %5d to %5d\n' "$name" "${state[$name]}" "${took[$name]}" "$from" $(( from + ${took[$name]} ))
  else
    printf '%-24s %-7s %5s s\n' "$name" "${state[$name]}" -
  fi
  [ "${state[$name]}" = ok ] || failed+=("$name")
done
printf '%-24s %-7s %5d s\n' "whole run" "" $(( $(date +%s) - start_all ))
if [ ${#failed[@]} -gt 0 ]; then
  echo "failed: ${failed[*]}" >&2
  exit 1
fi
