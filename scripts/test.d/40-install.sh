#!/usr/bin/env bash
# The installed layout, from the play configuration's tree: install into a
# scratch prefix, run both programs from there, build the .deb.
set -euo pipefail
cd "$(dirname "$0")/../.."
build=build/release-test
[ -f "$build/CMakeCache.txt" ] || cmake -S . -B "$build" -DCMAKE_BUILD_TYPE=Release -DQUARLEN_WERROR=ON -DQUARLEN_TESTS=ON
cmake --build "$build" -j"${QUARLEN_JOBS:-$(nproc)}"
bash tests/install/install_test.sh "$build" .
