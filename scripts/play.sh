#!/usr/bin/env bash
# Installs what is missing, builds the game and starts it in its data folder.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/install-deps.sh play
cmake -S . -B build/release -DCMAKE_BUILD_TYPE=Release -DQUARLEN_TESTS=OFF
cmake --build build/release -j"$(nproc)"
cd data
exec ../build/release/quarlen "$@"
