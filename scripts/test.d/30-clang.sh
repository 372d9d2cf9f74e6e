#!/usr/bin/env bash
# Debian's clang, with the tests.
set -euo pipefail
cd "$(dirname "$0")/../.."
cmake -S . -B build/clang -DCMAKE_CXX_COMPILER=clang++ -DCMAKE_BUILD_TYPE=RelWithDebInfo -DQUARLEN_WERROR=ON -DQUARLEN_TESTS=ON \
  ${QUARLEN_LAUNCHER:+-DCMAKE_CXX_COMPILER_LAUNCHER=$QUARLEN_LAUNCHER}
cmake --build build/clang -j"${QUARLEN_JOBS:-$(nproc)}"
cd build/clang
# The stack test (10,000 round trips through the screens) runs once, in the
# Release stage: it checks the chain of screens, not the compiler's work.
ctest --output-on-failure -j"${QUARLEN_JOBS:-$(nproc)}" -E '^Screens\.GoingBackAndForthNeverGrowsTheStack$'
