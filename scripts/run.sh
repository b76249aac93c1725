#!/bin/sh
# Builds Osmira with its sample content and starts it. Extra arguments go to the application.
set -eu
cd "$(dirname "$0")/.."
sh scripts/install-deps.sh
cmake --preset dev
cmake --build --preset dev
exec ./build/dev/src/osmira "$@"
