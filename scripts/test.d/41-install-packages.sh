#!/usr/bin/env bash
# The packages: cpack's .deb, .tar.gz and source tarball and the Debian
# package from debian/ (with its tests), each built twice from copies of the
# sources in different folders, which must give the same bytes, and lintian
# on both .debs (tests/install/packages_test.sh). It builds from the sources
# alone, so it starts at once.
set -euo pipefail
cd "$(dirname "$0")/../.."
bash tests/install/packages_test.sh .
