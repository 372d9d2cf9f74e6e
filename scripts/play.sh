#!/usr/bin/env bash
# Installs what is missing, builds the game and starts it. The game reads the
# levels and fonts from data/ and keeps what it writes (the highscore table,
# screenshots, levels saved in the editor) in the user folder,
# ~/.local/share/quarlen, so playing never changes the checkout. Options are
# handed to the game (scripts/play.sh --help lists them).
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/install-deps.sh play
cmake -S . -B build/release -DCMAKE_BUILD_TYPE=Release -DQUARLEN_TESTS=OFF
cmake --build build/release -j"$(nproc)"
exec build/release/quarlen "$@"
