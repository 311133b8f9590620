#!/usr/bin/env bash
# The package command: sets up, builds and makes a release.
#   scripts/package.sh            the Debian package: preset "package", into
#                                 build-package/morvane_VERSION_ARCH.deb
#   scripts/package.sh windows    the Windows release: preset "windows-package"
#                                 (MinGW-w64, NSIS), into build-windows-package/:
#                                 morvane-VERSION-windows-x64.zip and
#                                 morvane-VERSION-windows-x64-setup.exe
set -euo pipefail
source "$(dirname "$0")/prologue.sh"
case "${1:-deb}" in
  deb)
    prologue package.sh build-package package
    build_preset package
    cpack --preset package
    ;;
  windows)
    prologue package.sh build-windows-package windows
    build_preset windows-package
    ls -l build-windows-package/morvane-*-windows-x64.zip \
          build-windows-package/morvane-*-windows-x64-setup.exe
    ;;
  *)
    echo "usage: scripts/package.sh [windows]" >&2
    exit 2
    ;;
esac
