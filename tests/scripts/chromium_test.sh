#!/usr/bin/env bash
# The web tests' check that Chromium starts (scripts/chromium.sh): it passes
# where Chromium starts as the tests start it, and where its sandbox cannot
# start (an ordinary user refused user namespaces, as in a container: made here
# by a user namespace of unshare -U, in which the caller is an unmapped user
# that may make no namespace of its own) it says so in one line that names the
# two ways out. Usage: chromium_test.sh SOURCE_DIR. Skipped without chromium.
set -uo pipefail
failures=0 passed=0 skipped=0
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
chmod 755 "$work"
# A copy that nobody can read too, wherever the tree is (root's home is not).
cp "$1/scripts/chromium.sh" "$work/"
chmod 755 "$work/chromium.sh"
check=$work/chromium.sh

# expect NAME STATUS PATTERN COMMAND...: COMMAND ends with STATUS, and its
# stderr is one line matching PATTERN (or empty where PATTERN is "").
expect() {
  local name=$1 want=$2 pattern=$3 status err
  shift 3
  "$@" >/dev/null 2>"$work/err"; status=$?
  err=$(cat "$work/err")
  if [ $status -eq "$want" ] && { [ -z "$pattern" ] && [ -z "$err" ] ||
       [ -n "$pattern" ] && [ "$(printf '%s\n' "$err" | wc -l)" -eq 1 ] &&
       grep -q -E -- "$pattern" <<<"$err"; }; then
    passed=$((passed + 1)); echo "ok $name"
  else
    failures=$((failures + 1)); echo "FAILED $name: status $status, stderr '$err'"
  fi
}

if ! command -v chromium >/dev/null; then
  echo "skipped: no chromium"
  echo "0 passed, 0 failed, 1 skipped"
  exit 0
fi

# Two ways out, or one where chromium-sandbox is installed and cannot help.
ways="(install Debian's chromium-sandbox, or|even Debian's chromium-sandbox, installed, cannot start it here:) run the tests as root, where they start Chromium with --no-sandbox$"
refused="sandbox cannot start for the user .*namespaces are refused.*$ways"

expect "starts as $(id -un)" 0 "" bash "$check"
if [ "$(id -u)" -eq 0 ]; then
  # As an ordinary user, Chromium's sandbox starts where that user may make a
  # user namespace (not in a chroot, nor where the system refuses it).
  nobody=(setpriv --reuid=nobody --regid=nogroup --clear-groups env HOME="$work")
  if "${nobody[@]}" unshare -U true 2>/dev/null; then
    expect "starts as nobody, in its sandbox" 0 "" "${nobody[@]}" bash "$check"
  elif "${nobody[@]}" bash "$check" >/dev/null 2>&1; then
    # Refused user namespaces, Debian's setuid chromium-sandbox starts it.
    expect "starts as nobody, refused user namespaces, in the setuid sandbox" 0 "" \
      "${nobody[@]}" bash "$check"
  else
    expect "as nobody, refused user namespaces" 1 "$refused" "${nobody[@]}" bash "$check"
  fi
fi

if unshare -U true 2>/dev/null; then
  expect "no user namespaces" 1 "$refused" unshare -U env HOME="$work" bash "$check"
else
  skipped=$((skipped + 1)); echo "skipped no user namespaces: unshare -U is refused here"
fi

printf '#!/bin/sh\necho "[1:1:FATAL:gpu_init.cc(1)] no GPU at all" >&2\nexit 133\n' >"$work/broken"
chmod +x "$work/broken"
expect "another fault" 1 "^chromium.sh: $work/broken did not start headless \(status 133\): .*FATAL.*no GPU at all$" \
  env MORVANE_CHROMIUM="$work/broken" bash "$check"
expect "no chromium" 1 "^chromium.sh: no chromium on PATH" env PATH=/nonexistent /bin/bash "$check"

echo "$passed passed, $failures failed, $skipped skipped"
[ $failures -eq 0 ]
