# shellcheck shell=bash
# Sourced by the screenshot and benchmark scripts: an Xvfb of their own on the
# first free display, with a private runtime folder, torn down on exit.
#   start_x            sets DISPLAY and XDG_RUNTIME_DIR
#   find_window TITLE  prints the id of the visible window titled TITLE

start_x() {
  xvfb_dir=$(mktemp -d)
  chmod 700 "$xvfb_dir"
  Xvfb -displayfd 3 -screen 0 1024x768x24 -nolisten tcp -noreset 3>"$xvfb_dir/display" 2>/dev/null &
  xvfb_pid=$!
  trap stop_x EXIT
  for _ in $(seq 500); do
    [ -s "$xvfb_dir/display" ] && break
    sleep 0.02
  done
  [ -s "$xvfb_dir/display" ] || { echo "Xvfb did not start" >&2; exit 1; }
  DISPLAY=":$(cat "$xvfb_dir/display")"
  export DISPLAY
  export XDG_RUNTIME_DIR="$xvfb_dir"
  export LC_ALL=C.UTF-8
  unset QT_QPA_PLATFORM QT_SCALE_FACTOR WAYLAND_DISPLAY
}

stop_x() {
  kill "$xvfb_pid" 2>/dev/null || true
  wait "$xvfb_pid" 2>/dev/null || true
  rm -rf "$xvfb_dir"
}

find_window() {
  for _ in $(seq 500); do
    if id=$(xdotool search --onlyvisible --name "^$1\$" 2>/dev/null | head -n 1) && [ -n "$id" ]; then
      echo "$id"
      return 0
    fi
    sleep 0.02
  done
  echo "no window titled $1" >&2
  return 1
}
