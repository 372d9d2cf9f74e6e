#!/usr/bin/env bash
# The browser build (warnings as errors) and its test in headless Chromium,
# against screens dumped by a quarlen-script of the same source: the one of
# the Release stage's tree (a mark of that stage), not built a second time.
# after: 20-release:programs
set -euo pipefail
cd "$(dirname "$0")/../.."
jobs=${QUARLEN_JOBS:-$(nproc)}
QUARLEN_JOBS=$jobs scripts/build-web.sh build/web-test -DQUARLEN_WERROR=ON
native=build/release-test
# The Release stage builds that tree when it is run; alone, this stage does.
case " ${QUARLEN_STAGES_RUN:-} " in
  *" 20-release "*) ;;
  *)
    [ -f "$native/CMakeCache.txt" ] || cmake -S . -B "$native" -DCMAKE_BUILD_TYPE=Release -DQUARLEN_WERROR=ON \
      -DQUARLEN_TESTS=ON ${QUARLEN_LAUNCHER:+-DCMAKE_CXX_COMPILER_LAUNCHER=$QUARLEN_LAUNCHER}
    cmake --build "$native" -j"$jobs" --target quarlen-script
    ;;
esac
# What a player downloads to start the game: the page's .br and .gz copies,
# as a server that sends them gives them.
site=build/web-test/site
plain=0 br=0 gz=0
for f in index.html quarlen.js quarlen.wasm quarlen.data; do
  for copy in "$f" "$f.br" "$f.gz"; do
    [ -f "$site/$copy" ] || { echo "60-web: $site/$copy is missing" >&2; exit 1; }
  done
  p=$(wc -c <"$site/$f") b=$(wc -c <"$site/$f.br") g=$(wc -c <"$site/$f.gz")
  plain=$((plain + p)) br=$((br + b)) gz=$((gz + g))
  echo "measured: $f $p bytes, $b with brotli, $g with gzip"
done
echo "measured: the page's files, $plain bytes, $br with brotli, $gz with gzip"
timeout 900 node tests/web/browser_test.mjs "$site" "$native/quarlen-script" .
