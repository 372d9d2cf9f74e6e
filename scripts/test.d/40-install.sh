#!/usr/bin/env bash
# The installed layout, from the play configuration's tree: install into a
# scratch prefix, run both programs from there, check the desktop entry, the
# AppStream data, the window's class and the manual pages (the packages:
# 41-install-packages). It starts once the Release stage has built its tree
# (while that stage tests).
# after: 20-release:built
set -euo pipefail
cd "$(dirname "$0")/../.."
. scripts/release-tree.sh
release_tree_ready
bash tests/install/install_test.sh "$release_tree" .
