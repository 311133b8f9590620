#!/usr/bin/env bash
# The screenshot command: the game in play under Xvfb, a few pieces dropped to
# either side and the next one falling, into build/screenshot.png.
#   --animation  also a few seconds of a seeded game (pieces placed, a row
#                cleared) as an animated GIF, build/play.gif
#   --docs       into docs/ instead of build/: the pictures the README shows
# The animation's game is seeded through what the game reads at each spawn, the
# time of day: libfaketime (Debian's faketime) gives the program a clock that
# stands still at the time written in a file, which scripts/animation.py sets
# before each spawn; so the same pieces come every run.
set -euo pipefail
source "$(dirname "$0")/prologue.sh"
folder=build animation=
for option; do
  case $option in
    --docs) folder=docs ;;
    --animation) animation=1 ;;
    *) echo "usage: scripts/screenshot.sh [--animation] [--docs]" >&2; exit 2 ;;
  esac
done
prologue screenshot.sh build screenshot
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
import -silent -window "$window" "$folder/screenshot.png"
kill "$game"
wait "$game" 2>/dev/null || true
echo "wrote $folder/screenshot.png"

[ -n "$animation" ] || exit 0
frames=$(mktemp -d)
trap 'kill "$game" 2>/dev/null || true; rm -rf "$frames"; stop_x' EXIT
python3 scripts/animation.py --first "$frames/clock"
# Only the time of day stands still: the timers run on the monotonic clock.
LD_PRELOAD=$(dpkg -L libfaketime | grep -m 1 '/libfaketime\.so\.1$') FAKETIME_DONT_FAKE_MONOTONIC=1 \
  FAKETIME_TIMESTAMP_FILE="$frames/clock" FAKETIME_NO_CACHE=1 TZ=UTC build/morvane &
game=$!
window=$(find_window モルヴェイン)
xdotool windowfocus --sync "$window"
python3 scripts/animation.py "$DISPLAY" "$window" "$frames/clock" "$frames"
kill "$game"
wait "$game" 2>/dev/null || true
mapfile -t delays <"$frames/delays"
sequence=()
for n in "${!delays[@]}"; do
  sequence+=(-delay "${delays[$n]}" "$(printf '%s/frame-%03d.ppm' "$frames" "$n")")
done
convert -loop 0 "${sequence[@]}" -layers Optimize "$folder/play.gif"
echo "wrote $folder/play.gif ($(( $(stat -c %s "$folder/play.gif") / 1024 )) KiB)"
