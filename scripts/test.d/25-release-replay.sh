#!/usr/bin/env bash
# The recorded plays of tests/replay_xvfb.sh in the play configuration's tree:
# thirty plays in the window, two of them waiting for TIME UP, each replayed
# by quarlen-script and by quarlen --replay. They go at the game's own pace
# (about seven minutes, mostly waiting), so they start as soon as the Release
# stage has built the two programs and run beside the other stages.
# after: 20-release:programs
# waits
set -euo pipefail
cd "$(dirname "$0")/../.."
build=build/release-test
# The Release stage builds the tree when it is run; alone, this stage builds
# what it needs itself.
case " ${QUARLEN_STAGES_RUN:-} " in
  *" 20-release "*) ;;
  *)
    [ -f "$build/CMakeCache.txt" ] || cmake -S . -B "$build" -DCMAKE_BUILD_TYPE=Release -DQUARLEN_WERROR=ON \
      -DQUARLEN_TESTS=ON ${QUARLEN_LAUNCHER:+-DCMAKE_CXX_COMPILER_LAUNCHER=$QUARLEN_LAUNCHER}
    cmake --build "$build" -j"${QUARLEN_JOBS:-$(nproc)}" --target quarlen quarlen-script
    ;;
esac
# Run directly, not by ctest: the Release stage's ctest may be running in the
# same tree. The time limit is the one ctest gives the test.
timeout --kill-after=30 900 bash tests/replay_xvfb.sh "$build" .
