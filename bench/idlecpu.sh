#!/usr/bin/env bash
# CPU time used by build/morvane under Xvfb over SECONDS seconds (default 60)
# of a game left untouched, and how often it woke up (context switches). Left
# alone the pieces pile up in column 4 and "GAME OVER" comes within the minute;
# the program then waits in the message box with its ticks held back.
# Usage: bench/idlecpu.sh [SECONDS]
set -euo pipefail
cd "$(dirname "$0")/.."
source scripts/xvfb.sh
start_x
seconds=${1:-60}
build/morvane &
game=$!
find_window モルヴェイン >/dev/null  # the caption, as display/layout.h has it
ticks=$(getconf CLK_TCK)
cpu() { awk '{ print $14 + $15 }' "/proc/$game/stat"; }
switches() { awk '/^(non)?voluntary_ctxt_switches/ { n += $2 } END { print n }' "/proc/$game/status"; }
cpu0=$(cpu) switches0=$(switches)
sleep "$seconds"
cpu1=$(cpu) switches1=$(switches)
over=$(xdotool search --onlyvisible --name '^Morvane$' 2>/dev/null | head -n 1 || true)
kill "$game"
wait "$game" 2>/dev/null || true
awk -v c="$((cpu1 - cpu0))" -v hz="$ticks" -v s="$seconds" -v w="$((switches1 - switches0))" \
    -v over="${over:+yes}" 'BEGIN {
  printf "CPU over %d s untouched: %.2f s (%.2f %% of one core); %d wake-ups (%.1f a second); GAME OVER shown at the end: %s\n",
         s, c / hz, 100 * c / hz / s, w, w / s, over ? over : "no" }'
