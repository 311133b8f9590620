#!/usr/bin/env bash
# Takes docs/screenshot.png: the game in play under Xvfb, a few pieces dropped
# to either side and the next one falling.
set -euo pipefail
source "$(dirname "$0")/prologue.sh"
prologue screenshot.sh build test
build_preset run
source scripts/xvfb.sh
start_x

build/morvane &
game=$!
window=$(find_window モルヴェイン)
xdotool windowfocus --sync "$window"

# Each piece: a turn or two, a few steps aside, a hard drop.
for moves in "Left Left Left Left" "Up Right Right Right Right" "Left Left" "Up Up Right" \
             "Left Left Left Left Left" "Right Right Right Right Right" "Up"; do
  sleep 0.6
  # shellcheck disable=SC2086
  xdotool key --delay 30 $moves space
done
sleep 1.6
import -silent -window "$window" docs/screenshot.png
kill "$game"
wait "$game" 2>/dev/null || true
echo "wrote docs/screenshot.png"
