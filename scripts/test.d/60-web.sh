#!/usr/bin/env bash
# The browser build (warnings as errors) and its test in headless Chromium,
# against screens dumped by a quarlen-script of the same source.
set -euo pipefail
cd "$(dirname "$0")/../.."
jobs=${QUARLEN_JOBS:-$(nproc)}
QUARLEN_JOBS=$jobs scripts/build-web.sh build/web-test -DQUARLEN_WERROR=ON
cmake -S . -B build/web-ref -DCMAKE_BUILD_TYPE=Release -DQUARLEN_WINDOW=OFF -DQUARLEN_TESTS=OFF -DQUARLEN_WERROR=ON
cmake --build build/web-ref -j"$jobs" --target quarlen-script
# What a player downloads, compressed as a web server would send it.
site=build/web-test/site
total=0
for f in index.html quarlen.js quarlen.wasm quarlen.data; do
  size=$(gzip -9 -c "$site/$f" | wc -c)
  total=$((total + size))
  echo "measured: $f $(wc -c <"$site/$f") bytes, $size with gzip -9"
done
echo "measured: the page's files, $total bytes with gzip -9"
timeout 900 node tests/web/browser_test.mjs "$site" build/web-ref/quarlen-script .
