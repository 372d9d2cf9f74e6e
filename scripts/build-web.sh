#!/usr/bin/env bash
# Builds the browser version into build/web/site: index.html, quarlen.js,
# quarlen.wasm and quarlen.data (fonts and levels), the service worker sw.js,
# the manifest, favicon and icons, and a .br and a .gz copy of each file worth
# compressing. Serve that folder with any static web server, e.g.
#   cd build/web/site && python3 -m http.server 8000
#   scripts/build-web.sh [BUILD_DIR] [extra CMake options ...]
set -euo pipefail
cd "$(dirname "$0")/.."
build=${1:-build/web}
shift || true
if ! command -v emcmake >/dev/null; then
  echo "build-web: Emscripten is missing (Debian package emscripten: scripts/install-deps.sh test)" >&2
  exit 1
fi
# Debian's Emscripten finds its own JavaScript modules (acorn) there, whichever
# node is first on PATH.
export NODE_PATH=/usr/share/nodejs${NODE_PATH:+:$NODE_PATH}
emcmake cmake -S . -B "$build" -DCMAKE_BUILD_TYPE=Release "$@"
cmake --build "$build" -j"${QUARLEN_JOBS:-2}"
echo "build-web: the page is in $build/site"
