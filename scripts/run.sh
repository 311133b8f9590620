#!/usr/bin/env bash
# Sets up, builds and starts the game; afterwards build/morvane is the program.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/setup.sh run
cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo
cmake --build build --target morvane
exec build/morvane "$@"
