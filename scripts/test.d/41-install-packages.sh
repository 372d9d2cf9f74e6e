#!/usr/bin/env bash
# The packages: cpack's .deb, .tar.gz and source tarball and the Debian
# package from debian/, each built twice from copies of the sources in
# different folders, all four builds side by side, which must give the same
# bytes; the Debian package's own tests (debian/tests) on it unpacked, and
# lintian on both .debs (tests/install/packages_test.sh). The unit and window
# tests are the Release stage's, not run again here. It builds from the
# sources alone, so it starts at once.
set -euo pipefail
cd "$(dirname "$0")/../.."
bash tests/install/packages_test.sh .
