#!/bin/sh
# Builds Osmira with sanitizers and warnings as errors, checks formatting and the include floors,
# runs every test, then builds the Debian package and tests it installed.
set -eu
cd "$(dirname "$0")/.."
sh scripts/install-deps.sh
sh scripts/check-format.sh
sh scripts/check-layers.sh
cmake --preset asan
cmake --build --preset asan
ctest --preset asan
sh scripts/test-package.sh
