#!/usr/bin/env bash
# The build scripts' refusal of a tree they would leave unwritable: run through
# sudo on a user's tree, or on a build folder the caller cannot write. Each case
# runs the real command scripts in a copy of scripts/, where the guard stops
# them before they install or build anything.
# Usage: guard_test.sh SOURCE_DIR. Cases that need root are skipped without it.
set -uo pipefail
source_dir=$1
advice="run it as yourself; it asks for sudo only to install packages"
failures=0 passed=0 skipped=0

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
chmod 755 "$work"

# A tree of its own: the scripts, and a setup.sh that records being reached.
tree() {
  rm -rf "$work/tree"
  mkdir -p "$work/tree/scripts"
  cp "$source_dir"/scripts/{prologue.sh,names.sh,steps.sh,run.sh,test.sh,package.sh,web.sh,screenshot.sh,icons.sh} \
     "$work/tree/scripts/"
  printf '#!/bin/sh\necho reached-setup\nexit 3\n' >"$work/tree/scripts/setup.sh"
  chmod -R a+rX "$work/tree"
  chmod +x "$work/tree/scripts/setup.sh"
}

# expect NAME refused|allowed COMMAND...: the script either stops with status 1
# and the one-line advice on stderr, or gets past the guard to the set-up.
expect() {
  local name=$1 want=$2 status out err
  shift 2
  out=$("$@" 2>"$work/err"); status=$?
  err=$(cat "$work/err")
  if [ "$want" = refused ]; then
    if [ $status -eq 1 ] && [ "$(printf '%s\n' "$err" | wc -l)" -eq 1 ] \
       && [[ $err == *"$advice" ]] && [[ $out != *reached-setup* ]]; then
      passed=$((passed + 1)); echo "ok $name: $err"; return
    fi
  elif [ $status -eq 3 ] && [[ $out == *reached-setup* ]] && [ -z "$err" ]; then
    passed=$((passed + 1)); echo "ok $name"; return
  fi
  failures=$((failures + 1))
  echo "FAILED $name: status $status, stdout '$out', stderr '$err'"
}

skip() { skipped=$((skipped + 1)); echo "skipped $1: needs root"; }

for script in run test package web screenshot; do
  folder=build
  [ $script = test ] && folder=build-test
  [ $script = package ] && folder=build-package
  [ $script = web ] && folder=build-web

  tree
  expect "$script: plain run" allowed env -u SUDO_USER bash "$work/tree/scripts/$script.sh"

  if [ "$(id -u)" -eq 0 ]; then
    tree
    chown -R nobody "$work/tree"
    expect "$script: through sudo on a user's tree" refused \
      env SUDO_USER=nobody bash "$work/tree/scripts/$script.sh"
    expect "$script: as root without sudo on a user's tree" allowed \
      env -u SUDO_USER bash "$work/tree/scripts/$script.sh"

    tree
    expect "$script: through sudo on root's own tree" allowed \
      env SUDO_USER=nobody bash "$work/tree/scripts/$script.sh"

    # What an earlier run through sudo leaves: a root-owned build folder in
    # the user's tree, which the user then runs in.
    tree
    chown -R nobody "$work/tree"
    mkdir "$work/tree/$folder"
    expect "$script: root-owned $folder/" refused \
      setpriv --reuid=nobody --regid=nogroup --clear-groups env -u SUDO_USER HOME="$work" \
      bash "$work/tree/scripts/$script.sh"
  else
    skip "$script: through sudo"
    tree
    mkdir "$work/tree/$folder"
    chmod 555 "$work/tree/$folder"
    expect "$script: read-only $folder/" refused bash "$work/tree/scripts/$script.sh"
    chmod 755 "$work/tree/$folder"
  fi

  tree
  mkdir "$work/tree/$folder"
  : >"$work/tree/$folder/CMakeCache.txt"
  chmod 444 "$work/tree/$folder/CMakeCache.txt"
  if [ "$(id -u)" -eq 0 ]; then
    chown -R nobody "$work/tree"
    chown root "$work/tree/$folder/CMakeCache.txt"
    expect "$script: read-only $folder/CMakeCache.txt" refused \
      setpriv --reuid=nobody --regid=nogroup --clear-groups env -u SUDO_USER HOME="$work" \
      bash "$work/tree/scripts/$script.sh"
  else
    expect "$script: read-only $folder/CMakeCache.txt" refused bash "$work/tree/scripts/$script.sh"
  fi
done

# The icons' command writes into the tree itself, no build folder of its own.
tree
expect "icons: plain run" allowed env -u SUDO_USER bash "$work/tree/scripts/icons.sh"
if [ "$(id -u)" -eq 0 ]; then
  chown -R nobody "$work/tree"
  expect "icons: through sudo on a user's tree" refused \
    env SUDO_USER=nobody bash "$work/tree/scripts/icons.sh"
else
  skip "icons: through sudo"
fi

echo "$passed passed, $failures failed, $skipped skipped"
[ $failures -eq 0 ]
