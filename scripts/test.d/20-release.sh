#!/usr/bin/env bash
# The play build exactly as scripts/play.sh configures it, with its tests. The
# two programs are built first, so that the recorded plays in the window
# (25-release-replay, which waits at the game's own pace) start while the rest
# is built and tested; the whole tree built is the mark the install and
# Windows stages wait for.
set -euo pipefail
cd "$(dirname "$0")/../.."
. scripts/release-tree.sh
build=$release_tree
mark() { [ -z "${QUARLEN_MARKS:-}" ] || touch "$QUARLEN_MARKS.$1"; }
release_tree_configure
cmake --build "$build" -j"${QUARLEN_JOBS:-$(nproc)}" --target quarlen quarlen-script
mark programs
cmake --build "$build" -j"${QUARLEN_JOBS:-$(nproc)}"
mark built
cd "$build"
# The recorded plays run in 25-release-replay; here only when that stage is
# not part of the run.
case " ${QUARLEN_STAGES_RUN:-} " in
  *" 25-release-replay "*) ctest --output-on-failure -j"${QUARLEN_JOBS:-$(nproc)}" -E '^replay_xvfb$' ;;
  *) ctest --output-on-failure -j"${QUARLEN_JOBS:-$(nproc)}" ;;
esac
