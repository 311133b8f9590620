#!/usr/bin/env bash
# The test command: sets up, then runs the steps below in order; the first that
# fails stops it with its status. Each step works in a build folder of its own,
# so the run command's build/ is never touched.
set -euo pipefail
cd "$(dirname "$0")/.."
source scripts/guard.sh
guard_tree test.sh build-test

step() { printf '\n== %s\n' "$*"; }

step "set-up: the Debian packages of the tests"
scripts/setup.sh test

step "build: preset test in build-test/, warnings as errors"
cmake --preset test >/dev/null
cmake --build --preset test

step "tests: every test of build-test/ through CTest"
ctest --preset test -j "$(nproc)"

step "sanitizers: preset sanitizers in build-sanitizers/ (clang, ASan, UBSan, warnings as errors)"
cmake --preset sanitizers >/dev/null
cmake --build --preset sanitizers
ctest --preset sanitizers -j "$(nproc)"

step "fuzz: the event fuzzer for a minute, over its corpus"
ctest --preset fuzz
