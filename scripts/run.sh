#!/usr/bin/env bash
# The run command: sets up, builds the program alone into build/ (preset
# "run") and starts it with the arguments given; afterwards build/morvane is
# the program.
set -euo pipefail
source "$(dirname "$0")/prologue.sh"
prologue run.sh build run
build_preset run
exec build/morvane "$@"
