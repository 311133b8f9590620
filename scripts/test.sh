#!/usr/bin/env bash
# Sets up, builds with warnings as errors, and runs every test through CTest.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/setup.sh test
cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DMORVANE_WERROR=ON -DMORVANE_TESTS=ON
cmake --build build
ctest --test-dir build --output-on-failure --timeout 600 -j "$(nproc)"
