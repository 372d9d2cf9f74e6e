#!/usr/bin/env bash
# Installs what building, playing and testing Quarlen need on Debian.
set -euo pipefail
packages=(build-essential cmake pkg-config libsdl2-dev libgtest-dev libgmock-dev libbenchmark-dev
          xvfb xdotool x11-apps imagemagick python3 python3-xlib openbox)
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
