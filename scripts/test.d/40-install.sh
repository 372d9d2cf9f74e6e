#!/usr/bin/env bash
# The installed layout, from the play configuration's tree: install into a
# scratch prefix, run both programs from there, check the desktop entry, the
# AppStream data, the window's class and the manual pages; then the packages:
# cpack's and Debian's, lintian on both, each built twice to the same bytes.
# after: 20-release
set -euo pipefail
cd "$(dirname "$0")/../.."
build=build/release-test
[ -f "$build/CMakeCache.txt" ] || cmake -S . -B "$build" -DCMAKE_BUILD_TYPE=Release -DQUARLEN_WERROR=ON -DQUARLEN_TESTS=ON
cmake --build "$build" -j"${QUARLEN_JOBS:-$(nproc)}"
bash tests/install/install_test.sh "$build" .
bash tests/install/packages_test.sh .
