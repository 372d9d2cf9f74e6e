#!/usr/bin/env bash
# The packages, each built twice from copies of the sources in different
# folders with the same SOURCE_DATE_EPOCH, which must give the same bytes:
#   - cpack's .deb and .tar.gz from a build in Debian's games layout, given
#     a homepage, a bug tracker and screenshots (their AppStream data must
#     pass the full checks);
#   - the binary package dpkg-buildpackage makes from debian/, whose own
#     tests (debian/tests, as autopkgtest runs them) then run on it unpacked;
#   - the source tarball (cpack --config CPackSourceConfig.cmake), which
#     must hold the sources and no build tree.
# The four builds run side by side, each on a share of the cores. None runs
# the unit and window tests: the Release stage runs them on the same sources
# (the package build runs them under xvfb-run when built without nocheck).
# lintian --pedantic may report no error and no warning on either .deb.
#
#   bash tests/install/packages_test.sh SOURCE_DIR
set -euo pipefail
export LC_ALL=C.UTF-8
source_dir=$(cd "${1:?source directory}" && pwd)
jobs=${QUARLEN_JOBS:-$(nproc)}
# Each build's share; much of a build is one process at a time (configuring,
# debhelper's steps, linking), so the shares may add up to a little more.
each=$(( (jobs + 3) / 4 ))
fail() { echo "FAIL: $*" >&2; exit 1; }

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
export SOURCE_DATE_EPOCH=${SOURCE_DATE_EPOCH:-$(git -C "$source_dir" log -1 --format=%ct)}
version=$(sed -n 's/^project(Quarlen VERSION \([0-9.]*\).*/\1/p' "$source_dir/CMakeLists.txt")
homepage=https://quarlen.example/
address_options=(-DQUARLEN_HOMEPAGE=$homepage -DQUARLEN_BUGTRACKER=${homepage}issues
  -DQUARLEN_SCREENSHOTS=${homepage}docs/)

# The sources as a checkout has them: tracked and new files, nothing ignored.
copy_sources() {  # destination
  mkdir -p "$1"
  (cd "$source_dir" && git ls-files -z --cached --others --exclude-standard |
    tar --null -T - --ignore-failed-read -cf - 2>/dev/null) | tar -xf - -C "$1"
}

# lintian's verdict, every tag shown (pedantic and informational ones too);
# no error and no warning may be among them.
lintian_of() {  # package file, report file
  lintian --pedantic --display-info --fail-on none "$1" 2>&1 | grep -v "^running with root privileges" >"$2" || true
}
check_lintian() {  # package file, report file
  echo "lintian $(basename "$1"):" >&2
  [ -s "$2" ] || echo "  (nothing)" >&2
  sed 's/^/  /' "$2" >&2
  ! grep -q '^[EW]: ' "$2" || fail "lintian reports errors or warnings on $(basename "$1")"
}

cpack_build() {  # folder
  copy_sources "$1/quarlen"
  cmake -S "$1/quarlen" -B "$1/build" -DCMAKE_BUILD_TYPE=Release -DQUARLEN_GAMES_LAYOUT=ON -DQUARLEN_TESTS=OFF \
    -DQUARLEN_WERROR=ON "${address_options[@]}" >"$1/build.log" 2>&1
  cmake --build "$1/build" -j"$each" >>"$1/build.log" 2>&1
  (cd "$1/build" && cpack -B "$1/out" && cpack --config CPackSourceConfig.cmake -B "$1/out") >>"$1/build.log" 2>&1
}
deb_build() {  # folder
  copy_sources "$1/quarlen-$version"
  (cd "$1/quarlen-$version" &&
    DEB_BUILD_OPTIONS="parallel=$each nocheck" dpkg-buildpackage -b -us -uc) >"$1/build.log" 2>&1
}

# --- The four builds, side by side ---------------------------------------------
start=$(date +%s)
names=(cpack-a cpack-b/elsewhere deb-a deb-b/elsewhere)
pids=()
for name in "${names[@]}"; do
  mkdir -p "$work/$name"
  case "$name" in
    cpack-*) cpack_build "$work/$name" & ;;
    deb-*) deb_build "$work/$name" & ;;
  esac
  pids+=($!)
done
failed=""
for i in "${!names[@]}"; do
  wait "${pids[$i]}" || { tail -n 60 "$work/${names[$i]}/build.log" >&2; failed+=" ${names[$i]}"; }
done
[ -z "$failed" ] || fail "the builds failed:$failed"
echo "the four package builds side by side: $(( $(date +%s) - start )) s"

# --- cpack ----------------------------------------------------------------------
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
[ "$(dpkg-deb -f "$deb" Homepage)" = "$homepage" ] || fail "the .deb's Homepage is not the one given"
lintian_of "$deb" "$work/lintian-cpack" &
lintian_cpack=$!
# The AppStream data with the addresses given: appstream-util's full checks,
# appstreamcli's without the network (the addresses are examples).
mkdir "$work/cpack-root"
dpkg-deb -x "$deb" "$work/cpack-root"
metainfo="$work/cpack-root/usr/share/metainfo/org.quarlen.Quarlen.metainfo.xml"
for address in "<url type=\"homepage\">$homepage</url>" "<url type=\"bugtracker\">${homepage}issues</url>" \
  ">${homepage}docs/menu.png</image>" ">${homepage}docs/play.png</image>"; do
  grep -qF "$address" "$metainfo" || fail "the AppStream data lacks $address"
done
appstreamcli validate --pedantic --no-net "$metainfo" >/dev/null ||
  fail "AppStream data with addresses: $(appstreamcli validate --pedantic --no-net "$metainfo")"
if command -v appstream-util >/dev/null; then
  appstream-util validate --nonet "$metainfo" >/dev/null ||
    fail "AppStream data with addresses: $(appstream-util validate --nonet "$metainfo")"
fi
sources=$(tar -tzf "$work/cpack-a/out/quarlen-$version.tar.gz")
grep -qx "quarlen-$version/CMakeLists.txt" <<<"$sources" || fail "the source tarball lacks CMakeLists.txt"
grep -qx "quarlen-$version/debian/rules" <<<"$sources" || fail "the source tarball lacks debian/rules"
! grep -q -e "/build[^/]*/" -e "/\.git/" -e "CMakeCache" <<<"$sources" || fail "the source tarball holds a build tree"

# --- dpkg-buildpackage ------------------------------------------------------------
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
lintian_of "$deb" "$work/lintian-deb" &
lintian_deb=$!
# The package's own tests (debian/tests/control), on the package unpacked.
mkdir "$work/deb-root" "$work/autopkgtest"
dpkg-deb -x "$deb" "$work/deb-root"
! grep -q "://" <(grep -v xmlns "$work/deb-root/usr/share/metainfo/org.quarlen.Quarlen.metainfo.xml") ||
  fail "the Debian package's AppStream data names an address"
tests=$(sed -n 's/^Tests: *//p' "$source_dir/debian/tests/control")
[ -n "$tests" ] || fail "debian/tests/control names no test"
for t in $tests; do
  mkdir "$work/autopkgtest/$t"
  QUARLEN_ROOT="$work/deb-root" AUTOPKGTEST_TMP="$work/autopkgtest/$t" "$source_dir/debian/tests/$t" \
    >"$work/autopkgtest/$t.log" 2>&1 || { cat "$work/autopkgtest/$t.log" >&2; fail "debian/tests/$t failed"; }
  tail -n 1 "$work/autopkgtest/$t.log"
done
wait "$lintian_cpack" "$lintian_deb"
check_lintian "$work/cpack-a/out/quarlen_${version}_amd64.deb" "$work/lintian-cpack"
check_lintian "$deb" "$work/lintian-deb"
echo "packages: cpack's .deb, .tar.gz and sources and the Debian package are lintian-clean and reproducible"
