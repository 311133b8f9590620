#!/usr/bin/env bash
# The package command: sets up, builds into build-package/ (preset "package")
# and makes the Debian package build-package/morvane_VERSION_ARCH.deb.
set -euo pipefail
cd "$(dirname "$0")/.."
source scripts/guard.sh
guard_tree package.sh build-package
scripts/setup.sh package
cmake --preset package >/dev/null
cmake --build --preset package
cpack --preset package
