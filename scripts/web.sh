#!/usr/bin/env bash
# The web command: sets up, builds the page into build-web/page/ (preset "web",
# Emscripten, no Qt) and serves it on the loopback, at http://127.0.0.1:8000/
# (another port through MORVANE_WEB_PORT), until Ctrl+C, quietly: --log prints
# a line a request (scripts/serve.py).
# Usage: scripts/web.sh [--log]
set -euo pipefail
source "$(dirname "$0")/prologue.sh"
case "${1:-}" in
  ''|--log) ;;
  *) echo "usage: scripts/web.sh [--log]" >&2; exit 2 ;;
esac
prologue web.sh build-web web
build_preset web
exec python3 scripts/serve.py build-web/page "${MORVANE_WEB_PORT:-8000}" "$@"
