#!/usr/bin/env bash
# The browser build (warnings as errors) and its test in headless Chromium,
# against screens dumped by a quarlen-script of the same source: the one of
# the Release stage's tree (a mark of that stage), not built a second time.
# after: 20-release:programs
set -euo pipefail
cd "$(dirname "$0")/../.."
jobs=${QUARLEN_JOBS:-$(nproc)}
QUARLEN_JOBS=$jobs scripts/build-web.sh build/web-test -DQUARLEN_WERROR=ON
. scripts/release-tree.sh
native=$release_tree
release_tree_ready quarlen-script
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
