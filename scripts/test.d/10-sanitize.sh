#!/usr/bin/env bash
# GCC, AddressSanitizer and UndefinedBehaviorSanitizer; -O2 keeps the suite quick
# and the checks the same. The tests' own sources are built with -O0: that
# halves the processor time of the build (904 s against 466 s, measured on
# 2026-12-21), and their checks run in the code under test, built with -O2.
set -euo pipefail
cd "$(dirname "$0")/../.."
cmake -S . -B build/test -DCMAKE_BUILD_TYPE=Debug -DCMAKE_CXX_FLAGS_DEBUG="-g -O2" \
  -DQUARLEN_SANITIZE=ON -DQUARLEN_WERROR=ON -DQUARLEN_TESTS=ON -DQUARLEN_TEST_OPTIMIZE=-O0 \
  ${QUARLEN_LAUNCHER:+-DCMAKE_CXX_COMPILER_LAUNCHER=$QUARLEN_LAUNCHER}
cmake --build build/test -j"${QUARLEN_JOBS:-$(nproc)}"
cd build/test
# The stack test (10,000 round trips through the screens) runs once, in the
# Release stage: it checks the chain of screens, not the compiler's work.
ctest --output-on-failure -j"${QUARLEN_JOBS:-$(nproc)}" -E '^Screens\.GoingBackAndForthNeverGrowsTheStack$'

# Root may write into read-only folders and files, so the tests of those
# failures skip themselves; run them once more as an ordinary user when we can.
if [ "$(id -u)" -eq 0 ] && id nobody >/dev/null 2>&1 &&
   su nobody -s /bin/sh -c "test -x '$PWD/quarlen_tests' && test -r '$PWD/../../data/cm9000.QBF'" 2>/dev/null; then
  echo "Read-only cases as user nobody:"
  (cd /tmp && su nobody -s /bin/sh -c "'$OLDPWD/quarlen_tests' --gtest_filter='*ReadOnly*'")
fi
