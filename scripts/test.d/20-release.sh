#!/usr/bin/env bash
# The play build exactly as scripts/play.sh configures it, with its tests.
set -euo pipefail
cd "$(dirname "$0")/../.."
cmake -S . -B build/release-test -DCMAKE_BUILD_TYPE=Release -DQUARLEN_WERROR=ON -DQUARLEN_TESTS=ON \
  ${QUARLEN_LAUNCHER:+-DCMAKE_CXX_COMPILER_LAUNCHER=$QUARLEN_LAUNCHER}
cmake --build build/release-test -j"${QUARLEN_JOBS:-$(nproc)}"
cd build/release-test
ctest --output-on-failure -j"${QUARLEN_JOBS:-$(nproc)}"
