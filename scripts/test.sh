#!/usr/bin/env bash
# Installs what is missing, then builds and tests every configuration a user or
# packager builds: each stage is a script in scripts/test.d, run in name order.
# Warnings are errors here (QUARLEN_WERROR), never in a user's own build.
#   scripts/test.sh             every stage
#   scripts/test.sh sanitize    only the stages whose names contain a word given
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/install-deps.sh test
export QUARLEN_JOBS=${QUARLEN_JOBS:-$(nproc)}
failed=()
summary=()
for stage in scripts/test.d/*.sh; do
  name=$(basename "$stage" .sh)
  if [ $# -gt 0 ]; then
    wanted=0
    for w in "$@"; do case "$name" in *"$w"*) wanted=1 ;; esac; done
    [ "$wanted" -eq 1 ] || continue
  fi
  echo "=== $name"
  start=$(date +%s)
  if bash "$stage"; then result=ok; else result=FAILED; failed+=("$name"); fi
  summary+=("$(printf '%-24s %-7s %4d s' "$name" "$result" $(( $(date +%s) - start )))")
done
echo "=== summary"
printf '%s\n' "${summary[@]}"
if [ ${#failed[@]} -gt 0 ]; then
  echo "failed: ${failed[*]}" >&2
  exit 1
fi
