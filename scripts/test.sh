#!/usr/bin/env bash
# Installs what is missing, builds with the sanitizers and runs every test.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/install-deps.sh
cmake -S . -B build/test -DCMAKE_BUILD_TYPE=Debug -DQUARLEN_SANITIZE=ON
cmake --build build/test -j"$(nproc)"
cd build/test
ctest --output-on-failure -j"$(nproc)"

# Root may write into read-only folders and files, so the tests of those
# failures skip themselves; run them once more as an ordinary user when we can.
if [ "$(id -u)" -eq 0 ] && id nobody >/dev/null 2>&1 &&
   su nobody -s /bin/sh -c "test -x '$PWD/quarlen_tests' && test -r '$PWD/../../data/cm9000.QBF'" 2>/dev/null; then
  echo "Read-only cases as user nobody:"
  (cd /tmp && su nobody -s /bin/sh -c "'$OLDPWD/quarlen_tests' --gtest_filter='*ReadOnly*'")
fi
