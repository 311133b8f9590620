#!/usr/bin/env bash
# The Windows tests over one folder of Windows programs (morvane.exe, the
# driver, the probe, the reader, the host's tests: what the cross-build puts in
# build-windows/windows-tests/, and what the Windows job takes as its artifact):
# on Windows, natively, under the runner's bash (Git for Windows) or through
# windows-tests.cmd beside this script; here under Wine, in a prefix first
# started on a display and copied for each test.
# Usage: scripts/windows-tests.sh [FOLDER] [--windows=VERSION]
#   FOLDER     the programs (default build-windows/windows-tests)
#   VERSION    under Wine: the version of Windows the prefix reports (win7,
#              win8, win81, win10, win11; winecfg /v), in a copy of the prefix
#              made once beside the first
# Ends with the suite's line "N passed, N failed" and its status.
set -euo pipefail
cd "$(dirname "$0")/.."
folder=build-windows/windows-tests
version=
for argument in "$@"; do
  case $argument in
    --windows=*) version=${argument#--windows=} ;;
    -*) echo "windows-tests.sh: unknown option '$argument'" >&2; exit 2 ;;
    *) folder=$argument ;;
  esac
done
if [ ! -f "$folder/morvane_driver.exe" ]; then
  echo "windows-tests.sh: no Windows test programs in $folder" \
       "(cmake --build --preset windows-cross makes them)" >&2
  exit 1
fi
case $(uname -s) in
  MINGW* | MSYS* | CYGWIN*)
    [ -z "$version" ] || { echo "windows-tests.sh: --windows is for Wine" >&2; exit 2; }
    # Python as the runner has it: py, the launcher, where python3 is not.
    python=$(command -v python3 || command -v python || command -v py)
    exec "$python" tests/hosts/win32/suite.py "$folder" ;;
esac
base=$(dirname "$folder")/wine-window
python3 tests/hosts/win32/prefix.py "$base"
if [ -n "$version" ]; then
  python3 tests/hosts/win32/prefix.py "$base" "--windows=$version"
  base=$base-$version
fi
MORVANE_WINE_BASE=$(realpath "$base") exec python3 tests/hosts/win32/suite.py "$folder"
