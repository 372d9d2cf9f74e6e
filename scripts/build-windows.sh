#!/usr/bin/env bash
# Builds the game for 64-bit Windows with Debian's mingw-w64 and packs it:
#   scripts/build-windows.sh [BUILD_DIR]        (default build/windows-game)
# leaves BUILD_DIR/quarlen-VERSION-windows-x64.zip: quarlen.exe (the window
# program, no console), SDL2.dll, the console programs quarlen-script.exe and
# quarlen-solve.exe in tools\, the data, README.txt and the licences, in one
# folder that runs from anywhere.
#
# SDL2 comes from Debian's own source package (the version of the installed
# libsdl2-dev when there is one), fetched through a private list of deb-src
# entries made from the system's sources, which stay untouched. The built
# SDL2 is kept in QUARLEN_CACHE (default ~/.cache/quarlen), keyed by its
# version and the compiler's, so later runs skip that build; without the
# cache it is simply built again.
set -euo pipefail
cd "$(dirname "$0")/.."
root=$(pwd)
build=${1:-build/windows-game}
mkdir -p "$build"
build=$(cd "$build" && pwd)
jobs=${QUARLEN_JOBS:-$(nproc)}
cache=${QUARLEN_CACHE:-${XDG_CACHE_HOME:-$HOME/.cache}/quarlen}
toolchain="$root/cmake/mingw-w64-x86_64.cmake"
log() { echo "build-windows: $*" >&2; }

# --- SDL2 -------------------------------------------------------------------
sdl_wanted=$(dpkg-query -W -f='${Version}' libsdl2-dev 2>/dev/null || true)
compiler=$(x86_64-w64-mingw32-gcc-posix -dumpfullversion)
# Only the parts of SDL2 the game uses: video and rendering, events, the
# keyboard, game controllers (joysticks, HIDAPI), sound, timers, threads,
# loading libraries. Haptics, sensors, power, locale and URLs are left out,
# which shortens the build by a good part.
sdl_options=(-DSDL_SHARED=ON -DSDL_STATIC=OFF -DSDL_TEST=OFF
  -DSDL_HAPTIC=OFF -DSDL_SENSOR=OFF -DSDL_POWER=OFF -DSDL_LOCALE=OFF -DSDL_MISC=OFF)
key="${sdl_wanted:-any}-gcc$compiler-$( (cat "$toolchain"; echo "${sdl_options[*]}") | sha256sum | cut -c1-12)"
sdl="$cache/sdl2-mingw-w64/$key"
if [ -f "$sdl/.complete" ]; then
  log "SDL2 from the cache: $sdl"
else
  start=$(date +%s)
  work="$build/sdl2-source"
  rm -rf "$work"
  mkdir -p "$work/apt/lists/partial" "$work/apt/cache/archives/partial" "$work/apt/sources.list.d" "$work/src"
  # The system's package sources, as source entries, in a private apt state.
  if [ -f /etc/apt/sources.list ]; then
    sed -n 's/^[[:space:]]*deb[[:space:]]/deb-src /p' /etc/apt/sources.list >"$work/apt/sources.list"
  else
    : >"$work/apt/sources.list"
  fi
  for f in /etc/apt/sources.list.d/*.sources /etc/apt/sources.list.d/*.list; do
    [ -f "$f" ] || continue
    case "$f" in
      *.sources) sed 's/^Types:.*/Types: deb-src/' "$f" >"$work/apt/sources.list.d/$(basename "$f")" ;;
      *.list) sed -n 's/^[[:space:]]*deb[[:space:]]/deb-src /p' "$f" >"$work/apt/sources.list.d/$(basename "$f")" ;;
    esac
  done
  apt_options=(-o Dir::Etc::SourceList="$work/apt/sources.list" -o Dir::Etc::SourceParts="$work/apt/sources.list.d"
    -o Dir::State::Lists="$work/apt/lists" -o Dir::Cache="$work/apt/cache" -o Debug::NoLocking=true
    -o Acquire::Retries=3 -o Acquire::http::Timeout=60)
  log "fetching Debian's source of SDL2 ${sdl_wanted}"
  apt-get "${apt_options[@]}" -qq update
  (cd "$work/src" && apt-get "${apt_options[@]}" -qq source "libsdl2${sdl_wanted:+=$sdl_wanted}" >/dev/null)
  source_dir=$(find "$work/src" -mindepth 1 -maxdepth 1 -type d -name 'libsdl2-*' | head -n 1)
  [ -n "$source_dir" ] || { log "apt-get source libsdl2 left no source tree"; exit 1; }
  rm -rf "$sdl.partial"
  cmake -S "$source_dir" -B "$work/build" -DCMAKE_TOOLCHAIN_FILE="$toolchain" -DCMAKE_BUILD_TYPE=Release \
    -DCMAKE_INSTALL_PREFIX="$sdl.partial" "${sdl_options[@]}" >"$work/configure.log" ||
    { cat "$work/configure.log" >&2; exit 1; }
  cmake --build "$work/build" -j"$jobs" >"$work/build.log" || { tail -n 50 "$work/build.log" >&2; exit 1; }
  cmake --install "$work/build" --strip >/dev/null
  cp "$source_dir/LICENSE.txt" "$sdl.partial/SDL2-LICENSE.txt"
  echo "$key" >"$sdl.partial/.complete"
  rm -rf "$sdl"
  mv "$sdl.partial" "$sdl"
  rm -rf "$work"
  log "SDL2 built in $(( $(date +%s) - start )) s: $sdl"
fi

# --- The game -----------------------------------------------------------------
# One time for everything made from here on: the programs' link time stamps,
# the files in the zip and the installer. So the same sources give the same
# bytes, wherever and whenever they are built.
SOURCE_DATE_EPOCH=${SOURCE_DATE_EPOCH:-$(git log -1 --format=%ct 2>/dev/null || echo 0)}
export SOURCE_DATE_EPOCH
game="$build/game"
cmake -S . -B "$game" -DCMAKE_TOOLCHAIN_FILE="$toolchain" -DCMAKE_BUILD_TYPE=Release \
  -DQUARLEN_WINDOW=ON -DQUARLEN_TESTS=OFF -DQUARLEN_WERROR="${QUARLEN_WERROR:-OFF}" \
  -DSDL2_DIR="$sdl/lib/cmake/SDL2" -DCMAKE_INSTALL_PREFIX=/ >/dev/null
cmake --build "$game" -j"$jobs"
version=$(sed -n 's/^project(Quarlen VERSION \([0-9.]*\).*/\1/p' CMakeLists.txt)
name="quarlen-$version-windows-x64"
stage="$build/$name"
rm -rf "$stage"
DESTDIR="$stage" cmake --install "$game" --strip >/dev/null
cp "$sdl/bin/SDL2.dll" "$stage/"
# The licences of what is built into the programs besides our own code: SDL2,
# and the runtime of the compiler (winpthreads, the C++ library), linked in.
mkdir "$stage/licences"
cp "$sdl/SDL2-LICENSE.txt" "$stage/licences/SDL2.txt"
cp /usr/share/doc/mingw-w64-x86-64-dev/copyright "$stage/licences/mingw-w64-runtime.txt"
cp /usr/share/doc/gcc-mingw-w64-x86-64-posix-runtime/copyright "$stage/licences/gcc-runtime.txt"
zip="$build/$name.zip"
rm -f "$zip"
# Fixed times and order, so the same sources give the same zip.
find "$stage" -exec touch -h -d "@$SOURCE_DATE_EPOCH" {} +
(cd "$build" && find "$name" -print | LC_ALL=C sort | TZ=UTC zip -q -X -D -@ "$zip")
log "$zip: $(stat -c %s "$zip") bytes"

# --- The installer --------------------------------------------------------------
# quarlen-VERSION-windows-x64-setup.exe (NSIS): the zip's files for the current
# user, with a Start-menu entry, an uninstaller and an entry in Apps & features.
if ! command -v makensis >/dev/null; then
  log "makensis not found (apt-get install nsis): no installer made"
  exit 0
fi
nsis="$build/nsis"
rm -rf "$nsis"
mkdir "$nsis"
(cd "$stage" && find . -type f | sed 's|^\./||' | LC_ALL=C sort) >"$nsis/files"
winpath() { tr / '\\' <<<"$1"; }
{
  previous=""
  while IFS= read -r file; do
    dir=$(dirname "$file")
    if [ "$dir" != "$previous" ]; then
      if [ "$dir" = . ]; then echo 'SetOutPath "$INSTDIR"'; else echo "SetOutPath \"\$INSTDIR\\$(winpath "$dir")\""; fi
      previous=$dir
    fi
    echo "File \"$stage/$file\""
  done <"$nsis/files"
} >"$nsis/install.nsh"
{
  while IFS= read -r file; do echo "Delete \"\$INSTDIR\\$(winpath "$file")\""; done <"$nsis/files"
  # Folders deepest first; each goes only when empty.
  (cd "$stage" && find . -mindepth 1 -type d | sed 's|^\./||' | awk '{ print gsub("/", "/") " " $0 }' |
    LC_ALL=C sort -k1,1nr -k2 | cut -d' ' -f2-) |
    while IFS= read -r dir; do echo "RMDir \"\$INSTDIR\\$(winpath "$dir")\""; done
} >"$nsis/uninstall.nsh"
size_kb=$(( ($(cd "$stage" && find . -type f -printf '%s\n' | awk '{ s += $1 } END { print s }') + 1023) / 1024 ))
setup="$build/$name-setup.exe"
rm -f "$setup"
makensis -V2 -NOCD -DVERSION="$version" -DSTAGE="$stage" -DFILES="$nsis/install.nsh" \
  -DUNFILES="$nsis/uninstall.nsh" -DICON="$root/share/windows/quarlen.ico" -DSIZE_KB="$size_kb" \
  -DOUTFILE="$setup" "$root/share/windows/quarlen.nsi" >"$nsis/makensis.log" ||
  { cat "$nsis/makensis.log" >&2; exit 1; }
touch -d "@$SOURCE_DATE_EPOCH" "$setup"
log "$setup: $(stat -c %s "$setup") bytes"
