#!/usr/bin/env bash
# Exec to first paint of build/morvane under Xvfb, over RUNS runs (default 10):
# from just before the exec until the white help box is on the screen.
# Usage: bench/startup.sh [RUNS]
set -euo pipefail
cd "$(dirname "$0")/.."
source scripts/xvfb.sh
start_x
runs=${1:-10}
times=()
for _ in $(seq "$runs"); do
  times+=("$(python3 bench/firstpaint.py build/morvane)")
done
printf '%s\n' "${times[@]}" | sort -n | awk '
  { t[NR] = $1 }
  END { printf "exec to first paint over %d runs: median %.1f ms, min %.1f ms, max %.1f ms\n",
               NR, (NR % 2 ? t[(NR + 1) / 2] : (t[NR / 2] + t[NR / 2 + 1]) / 2), t[1], t[NR] }'
