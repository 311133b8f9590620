#!/usr/bin/env bash
# The package command: sets up, builds into build-package/ (preset "package")
# and makes the Debian package build-package/morvane_VERSION_ARCH.deb.
set -euo pipefail
source "$(dirname "$0")/prologue.sh"
prologue package.sh build-package package
build_preset package
cpack --preset package
