#!/usr/bin/env bash
# The installed layout, from the play configuration's tree: install into a
# scratch prefix, run both programs from there, check the desktop entry, the
# AppStream data, the window's class and the manual pages (the packages:
# 41-install-packages). It starts once the Release stage has built its tree
# (while that stage tests).
# after: 20-release:built
set -euo pipefail
cd "$(dirname "$0")/../.."
build=build/release-test
# The Release stage builds the tree when it is run; alone, this stage does.
case " ${QUARLEN_STAGES_RUN:-} " in
  *" 20-release "*) ;;
  *)
    [ -f "$build/CMakeCache.txt" ] || cmake -S . -B "$build" -DCMAKE_BUILD_TYPE=Release -DQUARLEN_WERROR=ON -DQUARLEN_TESTS=ON \
      ${QUARLEN_LAUNCHER:+-DCMAKE_CXX_COMPILER_LAUNCHER=$QUARLEN_LAUNCHER}
    cmake --build "$build" -j"${QUARLEN_JOBS:-$(nproc)}"
    ;;
esac
bash tests/install/install_test.sh "$build" .
