#!/usr/bin/env bash
# The packages, each built twice from copies of the sources in different
# folders with the same SOURCE_DATE_EPOCH, which must give the same bytes:
#   - cpack's .deb and .tar.gz from a build in Debian's games layout;
#   - the binary package dpkg-buildpackage makes from debian/ (the first of
#     the two builds runs the tests, as a package build does);
#   - the source tarball (cpack --config CPackSourceConfig.cmake), which
#     must hold the sources and no build tree.
# lintian --pedantic may report no error and no warning on either .deb.
#
#   bash tests/install/packages_test.sh SOURCE_DIR
set -euo pipefail
export LC_ALL=C.UTF-8
source_dir=$(cd "${1:?source directory}" && pwd)
jobs=${QUARLEN_JOBS:-$(nproc)}
fail() { echo "FAIL: $*" >&2; exit 1; }

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
export SOURCE_DATE_EPOCH=${SOURCE_DATE_EPOCH:-$(git -C "$source_dir" log -1 --format=%ct)}
version=$(sed -n 's/^project(Quarlen VERSION \([0-9.]*\).*/\1/p' "$source_dir/CMakeLists.txt")

# The sources as a checkout has them: tracked and new files, nothing ignored.
copy_sources() {  # destination
  mkdir -p "$1"
  (cd "$source_dir" && git ls-files -z --cached --others --exclude-standard |
    tar --null -T - --ignore-failed-read -cf - 2>/dev/null) | tar -xf - -C "$1"
}

# lintian's verdict, every tag shown (pedantic and informational ones too);
# no error and no warning may be among them.
check_lintian() {  # package file
  local out
  out=$(lintian --pedantic --display-info --fail-on none "$1" 2>&1 | grep -v "^running with root privileges" || true)
  echo "lintian $(basename "$1"):" >&2
  [ -z "$out" ] && echo "  (nothing)" >&2
  [ -z "$out" ] || sed 's/^/  /' <<<"$out" >&2
  ! grep -q '^[EW]: ' <<<"$out" || fail "lintian reports errors or warnings on $(basename "$1")"
}

# --- cpack --------------------------------------------------------------------
cpack_build() {  # folder
  copy_sources "$1/quarlen"
  cmake -S "$1/quarlen" -B "$1/build" -DCMAKE_BUILD_TYPE=Release -DQUARLEN_GAMES_LAYOUT=ON -DQUARLEN_TESTS=OFF \
    -DQUARLEN_WERROR=ON >/dev/null
  cmake --build "$1/build" -j"$jobs" >/dev/null
  (cd "$1/build" && cpack -B "$1/out" >/dev/null && cpack --config CPackSourceConfig.cmake -B "$1/out" >/dev/null)
}
cpack_build "$work/cpack-a"
cpack_build "$work/cpack-b/elsewhere"
deb="$work/cpack-a/out/quarlen_${version}_amd64.deb"
[ -f "$deb" ] || fail "cpack made no $(basename "$deb"): $(ls "$work/cpack-a/out")"
[ -f "$work/cpack-a/out/quarlen-$version-Linux.tar.gz" ] || fail "cpack made no .tar.gz"
for f in "$work"/cpack-a/out/*.deb "$work"/cpack-a/out/*.tar.gz; do
  cmp "$f" "$work/cpack-b/elsewhere/out/$(basename "$f")" || fail "cpack: $(basename "$f") differs between two builds"
done
contents=$(dpkg-deb -c "$deb")
for f in ./usr/games/quarlen ./usr/games/quarlen-script ./usr/games/quarlen-solve \
  ./usr/share/games/quarlen/LEVEL1.QLV ./usr/share/games/quarlen/xen.QBF \
  ./usr/share/applications/org.quarlen.Quarlen.desktop ./usr/share/metainfo/org.quarlen.Quarlen.metainfo.xml \
  ./usr/share/icons/hicolor/scalable/apps/quarlen.svg ./usr/share/man/man6/quarlen.6.gz \
  ./usr/share/man/man6/quarlen-solve.6.gz ./usr/share/doc/quarlen/copyright ./usr/share/doc/quarlen/changelog.gz; do
  grep -q " $f\$" <<<"$contents" || grep -q " $f -> " <<<"$contents" || fail "the .deb lacks $f"
done
dpkg-deb -f "$deb" Depends | grep -q libsdl2 || fail "the .deb does not depend on SDL2: $(dpkg-deb -f "$deb" Depends)"
check_lintian "$deb"
sources=$(tar -tzf "$work/cpack-a/out/quarlen-$version.tar.gz")
grep -qx "quarlen-$version/CMakeLists.txt" <<<"$sources" || fail "the source tarball lacks CMakeLists.txt"
grep -qx "quarlen-$version/debian/rules" <<<"$sources" || fail "the source tarball lacks debian/rules"
! grep -q -e "/build[^/]*/" -e "/\.git/" -e "CMakeCache" <<<"$sources" || fail "the source tarball holds a build tree"

# --- dpkg-buildpackage --------------------------------------------------------
deb_build() {  # folder, then DEB_BUILD_OPTIONS words
  local folder=$1
  shift
  copy_sources "$folder/quarlen-$version"
  (cd "$folder/quarlen-$version" &&
    DEB_BUILD_OPTIONS="parallel=$jobs $*" dpkg-buildpackage -b -us -uc >"$folder/build.log" 2>&1) ||
    { tail -n 60 "$folder/build.log" >&2; fail "dpkg-buildpackage -b failed"; }
}
deb_build "$work/deb-a"
deb_build "$work/deb-b/elsewhere" nocheck
grep -q "tests passed" "$work/deb-a/build.log" || fail "the package build ran no tests"
deb="$work/deb-a/quarlen_${version}_amd64.deb"
[ -f "$deb" ] || fail "dpkg-buildpackage made no $(basename "$deb")"
for f in "$work"/deb-a/*.deb "$work"/deb-a/*.ddeb; do
  [ -f "$f" ] || continue
  cmp "$f" "$work/deb-b/elsewhere/$(basename "$f")" ||
    fail "dpkg-buildpackage: $(basename "$f") differs between two builds"
done
contents=$(dpkg-deb -c "$deb")
for f in ./usr/games/quarlen ./usr/games/quarlen-solve ./usr/share/games/quarlen/LEVEL30.QLV \
  ./usr/share/man/man6/quarlen.6.gz ./usr/share/doc/quarlen/copyright; do
  grep -q " $f\$" <<<"$contents" || fail "the package lacks $f"
done
check_lintian "$deb"
echo "packages: cpack's .deb, .tar.gz and sources and the Debian package are lintian-clean and reproducible"
