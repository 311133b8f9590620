#!/usr/bin/env bash
# Peak resident memory of build/morvane under Xvfb over a whole game: it falls
# untouched for 5 s, then hard drops pile the pieces up to "GAME OVER", and
# Return ends it. GNU time reports the peak.
set -euo pipefail
cd "$(dirname "$0")/.."
source scripts/xvfb.sh
start_x
report=$(mktemp)
/usr/bin/time -v -o "$report" build/morvane &
timed=$!
window=$(find_window モルヴェイン)  # the caption, as display/layout.h has it
xdotool windowfocus --sync "$window"
sleep 5
for _ in $(seq 200); do
  box=$(xdotool search --onlyvisible --name '^Morvane$' 2>/dev/null | head -n 1 || true)
  [ -n "$box" ] && break
  xdotool key space
  sleep 0.15
done
[ -n "$box" ] || { echo "no GAME OVER" >&2; exit 1; }
xdotool windowfocus --sync "$box" key Return
wait "$timed"
grep -E 'Maximum resident set size|Exit status' "$report"
rm -f "$report"
