#!/usr/bin/env bash
# The run command: sets up, builds the program alone into build/ (preset
# "run") and starts it with the arguments given; afterwards build/morvane is
# the program.
set -euo pipefail
cd "$(dirname "$0")/.."
source scripts/guard.sh
guard_tree run.sh build
scripts/setup.sh run
cmake --preset run >/dev/null
cmake --build --preset run
exec build/morvane "$@"
