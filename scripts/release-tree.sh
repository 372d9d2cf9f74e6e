# The Release stage's tree (build/release-test), for the stages that use it;
# source it from the top of the checkout. The Release stage configures it as
# scripts/play.sh does, with the tests, and builds it.
release_tree=build/release-test

release_tree_configure() {
  cmake -S . -B "$release_tree" -DCMAKE_BUILD_TYPE=Release -DQUARLEN_WERROR=ON -DQUARLEN_TESTS=ON \
    ${QUARLEN_LAUNCHER:+-DCMAKE_CXX_COMPILER_LAUNCHER=$QUARLEN_LAUNCHER}
}

# For another stage: when the Release stage is part of the run, it builds the
# tree (the caller waits for its mark), and nothing is built here, so that two
# builds never share the tree; run alone, the caller builds the targets named
# (or the whole tree) itself.
release_tree_ready() {  # targets ...
  case " ${QUARLEN_STAGES_RUN:-} " in *" 20-release "*) return 0 ;; esac
  [ -f "$release_tree/CMakeCache.txt" ] || release_tree_configure
  cmake --build "$release_tree" -j"${QUARLEN_JOBS:-$(nproc)}" ${1:+--target "$@"}
}
