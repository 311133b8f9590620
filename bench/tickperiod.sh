#!/usr/bin/env bash
# The tick period of build/morvane under Xvfb over SECONDS (default 60), read
# off the screen: min/median/p90/p99 deviation from 250 ms.
# Usage: bench/tickperiod.sh [SECONDS [PROGRAM]]
set -euo pipefail
cd "$(dirname "$0")/.."
source scripts/xvfb.sh
start_x
python3 bench/tickpoll.py "${2:-build/morvane}" "${1:-60}"
