#!/usr/bin/env bash
# The recorded plays of tests/replay_xvfb.sh in the play configuration's tree:
# thirty plays in the window, two of them waiting for TIME UP, each replayed
# by quarlen-script and by quarlen --replay. They go at the game's own pace
# (the TIME UP plays with their clock put forward; about two and a half
# minutes, mostly waiting), so they start as soon as the Release
# stage has built the two programs and run beside the other stages.
# after: 20-release:programs
# waits
set -euo pipefail
cd "$(dirname "$0")/../.."
. scripts/release-tree.sh
release_tree_ready quarlen quarlen-script
build=$release_tree
# Run directly, not by ctest: the Release stage's ctest may be running in the
# same tree. The time limit is the one ctest gives the test.
timeout --kill-after=30 900 bash tests/replay_xvfb.sh "$build" .
