#!/usr/bin/env bash
# The web command: sets up, builds the page into build-web/page/ (preset "web",
# Emscripten, no Qt) and serves it on the loopback, at http://127.0.0.1:8000/
# (another port through MORVANE_WEB_PORT), until Ctrl+C.
set -euo pipefail
source "$(dirname "$0")/prologue.sh"
prologue web.sh build-web web
build_preset web
port=${MORVANE_WEB_PORT:-8000}
echo "Morvane: http://127.0.0.1:$port/ (Ctrl-C stops the server)"
# The address once, here: http.server's own line of it (its only output on
# stdout) is dropped; each request and any error still shows on stderr.
exec python3 -m http.server "$port" --bind 127.0.0.1 --directory build-web/page >/dev/null
