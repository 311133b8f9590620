#!/usr/bin/env bash
# Checks, once before the web tests, that the Chromium they drive starts here
# as they start it: as root with --no-sandbox, as anyone else in its sandbox,
# which needs unprivileged user namespaces (refused in many containers and
# chroots) or Debian's chromium-sandbox (which the test command installs). Where it does not, says why in one line
# and ends with status 1. The Chromium of MORVANE_CHROMIUM, else the one on PATH.
set -euo pipefail
browser=${MORVANE_CHROMIUM:-$(command -v chromium || command -v chromium-browser || true)}
if [ -z "$browser" ]; then
  echo "chromium.sh: no chromium on PATH: install Debian's chromium, or set MORVANE_CHROMIUM" >&2
  exit 1
fi
profile=$(mktemp -d)
trap 'rm -rf "$profile"' EXIT
args=(--headless --disable-gpu --no-first-run --user-data-dir="$profile" --dump-dom about:blank)
[ "$(id -u)" -ne 0 ] || args+=(--no-sandbox)
status=0
out=$(timeout 60 "$browser" "${args[@]}" 2>&1 </dev/null) || status=$?
[ $status -ne 0 ] || exit 0
# Inside a user namespace the helper is not root's: "not configured correctly".
if [[ $out == *"No usable sandbox"* || $out == *"SUID sandbox helper binary was found, but is not configured correctly"* ]]; then
  # The test command installs chromium-sandbox, whose setuid helper stands in for
  # the namespaces; where it is refused too (inside a user namespace, or on a
  # nosuid file system) only root's --no-sandbox is left.
  ways="install Debian's chromium-sandbox, or run the tests as root"
  [ ! -u /usr/lib/chromium/chrome-sandbox ] ||
    ways="even Debian's chromium-sandbox, installed, cannot start it here: run the tests as root"
  echo "chromium.sh: Chromium's sandbox cannot start for the user $(id -un) here (unprivileged" \
       "user namespaces are refused): $ways, where they start Chromium with --no-sandbox" >&2
else
  why=$(printf '%s\n' "$out" | grep -m 1 FATAL || printf '%s\n' "$out" | tail -n 1)
  echo "chromium.sh: $browser did not start headless (status $status): ${why:-no output}" >&2
fi
exit 1
