#!/usr/bin/env bash
# Line and branch coverage of src/ reached by the fuzz targets: each target is
# built again with clang's source-based coverage (no sanitizers) in
# build/fuzz-coverage and run once over every input of its corpus; the lines
# and branches of src/ are then counted, leaving out the window's and the
# browser's front ends (src/sdl/, src/web/, src/main_window.cpp,
# src/main_web.cpp), which no headless target can reach, and the Windows
# file services. Files of src/ that no target links at all are named and
# counted as well, every line of code in them as a line missed (llvm-cov
# knows nothing of them), so that the last figure is that of every file of
# src/ but the front ends: the lines of code of an unlinked file are its
# lines that are neither blank nor comments nor preprocessor lines.
#   scripts/fuzz-coverage.sh CORPORA TARGET...   (CORPORA/TARGET holds a corpus)
# (QUARLEN_LAUNCHER=ccache builds through the compiler cache.)
set -euo pipefail
cd "$(dirname "$0")/.."
root=$(pwd)
corpora=$(cd "$1" && pwd)
shift
build=$root/build/fuzz-coverage
flags="-fprofile-instr-generate -fcoverage-mapping"
cmake -S . -B "$build" -DCMAKE_CXX_COMPILER=clang++ -DCMAKE_BUILD_TYPE=RelWithDebInfo -DQUARLEN_FUZZ=ON \
  -DQUARLEN_SANITIZE=OFF -DQUARLEN_TESTS=OFF -DQUARLEN_WINDOW=OFF -DQUARLEN_WERROR=ON \
  -DCMAKE_CXX_FLAGS="$flags" -DCMAKE_EXE_LINKER_FLAGS="$flags" \
  ${QUARLEN_LAUNCHER:+-DCMAKE_CXX_COMPILER_LAUNCHER=$QUARLEN_LAUNCHER} >"$build.configure.log" 2>&1 ||
  { cat "$build.configure.log" >&2; exit 1; }
# Compiled without the cache's base folder (CCACHE_BASEDIR, which the test
# command sets): with it, an object the cache gives back from another
# checkout names its sources by that checkout's build folder, and those
# files would count as unlinked here.
CCACHE_BASEDIR= cmake --build "$build" -j"${QUARLEN_JOBS:-$(nproc)}" --target "${@/#/fuzz_}" >"$build.build.log" 2>&1 ||
  { tail -40 "$build.build.log" >&2; exit 1; }
# QUARLEN_COVERAGE_BUILD_ONLY=1: only the build (the fuzz stage makes it
# while the targets fuzz).
[ -z "${QUARLEN_COVERAGE_BUILD_ONLY:-}" ] || exit 0
profiles=$build/profiles
rm -rf "$profiles"
mkdir -p "$profiles"
objects=()
for t in "$@"; do
  # -runs=0: every input of the corpus once, nothing new.
  LLVM_PROFILE_FILE="$profiles/$t-%p.profraw" "$build/fuzz_$t" -runs=0 -timeout=60 "$corpora/$t" \
    >"$build/run_$t.log" 2>&1 || { echo "fuzz_$t failed on its corpus" >&2; tail -20 "$build/run_$t.log" >&2; exit 1; }
  objects+=(-object "$build/fuzz_$t")
done
llvm-profdata merge -sparse "$profiles"/*.profraw -o "$build/all.profdata"
# Only the files below src/ are counted (named by the folder, which holds
# whatever way a compiler cache spelled their paths), without the front ends.
ignore='/src/(sdl|web)/[^/]*$|/src/main_(window|web)\.cpp$'
report=$build/report.txt
# (Inline helpers of the targets' own headers differ between targets: llvm-cov
# warns of "mismatched data" for them, which is left out.)
llvm-cov report "${objects[@]:1}" -instr-profile="$build/all.profdata" -ignore-filename-regex="$ignore" \
  "$root/src" >"$report" 2> >(grep -v 'mismatched data' >&2)
cat "$report"
# Columns of the TOTAL line: regions, missed, cover, functions, missed,
# executed, lines, missed, cover, branches, missed, cover.
read -r lines lineCover branches branchCover < <(awk '$1 == "TOTAL" { print $8, $10, $11, $13 }' "$report")
echo "fuzz coverage of src/ (without the window and browser front ends): lines $lineCover of $lines, branches $branchCover of $branches"
# The report names files below src/ (the common start of every path in it).
seen=$(awk 'NR > 2 && $1 != "TOTAL" && $1 !~ /^-/ { print $1 }' "$report")
unlinked=()
while IFS= read -r file; do
  rel=${file#"$root"/src/}
  case "$rel" in sdl/* | web/* | main_window.cpp | main_web.cpp | platform/files_windows.cpp) continue ;; esac
  grep -qx -- "$rel" <<<"$seen" || unlinked+=("src/$rel")
done < <(find "$root/src" -name '*.cpp' | sort)
[ ${#unlinked[@]} -eq 0 ] || echo "not linked into any fuzz target: ${unlinked[*]}"
# Every file, linked or not.
read -r missed < <(awk '$1 == "TOTAL" { print $9 }' "$report")
unlinkedLines=0
for file in "${unlinked[@]}"; do
  n=$(grep -cvE '^[[:space:]]*($|//|#|/\*|\*)' "$file" || true)
  unlinkedLines=$((unlinkedLines + n))
done
all=$((lines + unlinkedLines))
awk -v all="$all" -v missed="$((missed + unlinkedLines))" -v files="${#unlinked[@]}" -v extra="$unlinkedLines" 'BEGIN {
  printf "fuzz coverage of every file of src/ (without the window and browser front ends, %d unlinked files of %d lines counted as missed): lines %.2f%% of %d\n", files, extra, 100 * (all - missed) / all, all }'
