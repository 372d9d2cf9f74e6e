#!/usr/bin/env bash
# Installs what Quarlen needs on Debian.
#   scripts/install-deps.sh play   what building and playing need (compiler, CMake, SDL2)
#   scripts/install-deps.sh test   that, plus everything the test command uses
set -euo pipefail
group=${1:-test}
packages=(build-essential cmake pkg-config libsdl2-dev)
if [ "$group" = test ]; then
  packages+=(libgtest-dev libgmock-dev googletest libbenchmark-dev clang libclang-rt-14-dev llvm
             xvfb xdotool faketime x11-apps x11-utils imagemagick python3 python3-xlib openbox strace ccache ninja-build
             desktop-file-utils appstream appstream-util dpkg-dev debhelper lintian file zip unzip xauth
             g++-mingw-w64-x86-64-posix wine64 nsis
             emscripten nodejs chromium)
elif [ "$group" != play ]; then
  echo "usage: scripts/install-deps.sh [play|test]" >&2
  exit 2
fi
missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
if [ ${#missing[@]} -gt 0 ]; then
  sudo=""
  [ "$(id -u)" -eq 0 ] || sudo="sudo"
  $sudo apt-get update
  DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y "${missing[@]}"
fi
