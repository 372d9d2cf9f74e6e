#!/usr/bin/env bash
# Debian's clang, with the tests.
set -euo pipefail
cd "$(dirname "$0")/../.."
cmake -S . -B build/clang -DCMAKE_CXX_COMPILER=clang++ -DCMAKE_BUILD_TYPE=RelWithDebInfo -DQUARLEN_WERROR=ON -DQUARLEN_TESTS=ON
cmake --build build/clang -j"${QUARLEN_JOBS:-$(nproc)}"
cd build/clang
ctest --output-on-failure -j"${QUARLEN_JOBS:-$(nproc)}"
