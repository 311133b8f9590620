#!/usr/bin/env bash
# The set-up's installing (scripts/setup.sh) over stand-ins for dpkg-query,
# apt-get and sudo on PATH: one line a phase, apt's output in a log file named
# only on failure, DEBIAN_FRONTEND=noninteractive reaching apt-get also through
# a sudo that resets the environment, as the real one does.
# Usage: setup_test.sh SOURCE_DIR. The case through sudo runs where the test
# runs as root, which can become nobody.
set -uo pipefail
source_dir=$1
failures=0 passed=0
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
chmod 755 "$work"
mkdir "$work/bin" "$work/tmp" "$work/scripts" "$work/stamp"
chmod 1777 "$work/tmp" "$work/stamp"
# A copy that nobody can read too, wherever the tree is (root's home is not).
cp "$source_dir/scripts/setup.sh" "$work/scripts/"
chmod -R a+rX "$work/scripts"

# Every package is installed but those in STUB_MISSING.
cat >"$work/bin/dpkg-query" <<'EOF2'
#!/bin/sh
for package; do :; done
case " $STUB_MISSING " in
  *" $package "*) echo "dpkg-query: no packages found matching $package" >&2; exit 1 ;;
esac
printf installed
EOF2
# Records each call with the DEBIAN_FRONTEND it got; the simulation adds two
# dependencies and an upgrade, each download is 1.5 MB; STUB_FAIL names a
# subcommand that fails.
cat >"$work/bin/apt-get" <<'EOF2'
#!/bin/sh
echo "DEBIAN_FRONTEND=${DEBIAN_FRONTEND:-} $*" >>"$STUB_RECORD"
[ "${DEBIAN_FRONTEND:-}" = noninteractive ] ||
  echo "debconf: unable to initialize frontend: Dialog"
case " $* " in *" -y "*) what=install ;; *" install "*) what=plan ;; *) what=update ;; esac
packages=$(printf '%s\n' "$@" | grep -v -e '^-' -e '^install$' -e '^DPkg::' | tr '\n' ' ')
if [ "$what" = "${STUB_FAIL:-}" ]; then
  echo "E: Unable to locate package ${packages%% *}"
  exit 100
fi
case " $* " in
  *" --simulate "*) for p in $packages dep1 dep2; do echo "Inst $p (1.0 Debian:12/stable [amd64])"; done
                    echo "Inst libc6 [2.36-9] (2.36-9+deb12u10 Debian-Security:12/stable-security [amd64])" ;;
  *" --print-uris "*) for p in $packages dep1 dep2; do echo "'http://deb/$p.deb' ${p}_1.0_amd64.deb 1500000 SHA256:00"; done ;;
  *" -y "*) for p in $packages dep1 dep2; do echo "Unpacking $p (1.0) ..."; echo "Setting up $p (1.0) ..."; done ;;
  *) echo "Reading package lists..." ;;
esac
EOF2
# sudo as Debian's: the environment reset, PATH kept (secure_path aside);
# without a password by default. With STUB_SUDO=refuse not at all for this
# user; with STUB_SUDO=password a user its rules name (in a group or by name)
# who must give a password: -n refuses until -v has asked for it, which leaves
# the time stamp sudo keeps; with STUB_SUDO=some one whose rules name other
# commands only. Each call is recorded in these three cases.
cat >"$work/bin/sudo" <<'EOF2'
#!/bin/sh
[ -z "${STUB_SUDO:-}" ] || echo "sudo called: $*" >>"$STUB_RECORD"
case "${STUB_SUDO:-}:$1" in
  refuse:-n) echo "sudo: a password is required" >&2; exit 1 ;;
  refuse:*) echo "Sorry, user $(id -un) may not run sudo on stub." >&2; exit 1 ;;
  password:-v|some:-v) : >"$STUB_STAMP"; exit 0 ;;
  password:-n) [ -e "$STUB_STAMP" ] || { echo "sudo: a password is required" >&2; exit 1; } ;;
  some:-n) echo "Sorry, user $(id -un) is not allowed to execute '$2' as root on stub." >&2; exit 1 ;;
esac
[ "$1" = -n ] && shift
[ "$1" = -v ] && exit 0
exec env -i PATH="$PATH" STUB_RECORD="$STUB_RECORD" STUB_FAIL="${STUB_FAIL:-}" "$@"
EOF2
chmod -R a+rx "$work/bin"

# run [AS...]: setup.sh of the list LIST (default run) with the stand-ins, as
# the user AS... gives; sets status, out, err and calls.
run() {
  : >"$work/record"
  chmod 666 "$work/record"
  rm -f "$work/stamp/sudo"
  "$@" env PATH="$work/bin:$PATH" TMPDIR="$work/tmp" STUB_RECORD="$work/record" \
    STUB_STAMP="$work/stamp/sudo" \
    bash "$work/scripts/setup.sh" "${LIST:-run}" >"$work/out" 2>"$work/err"
  status=$?
  out=$(cat "$work/out"); err=$(cat "$work/err"); calls=$(cat "$work/record")
}

fail() { failures=$((failures + 1)); echo "FAILED $1"; printf '%s\n' "out: $out" "err: $err" "calls: $calls" | sed 's/^/    | /'; }

STUB_MISSING='' run
if [ $status -eq 0 ] && [ -z "$out$err$calls" ]; then passed=$((passed + 1)); echo "ok nothing missing"
else fail "nothing missing"; fi

# The phases of an install, as whoever runs the test (as root: apt-get
# directly), and as an ordinary user through sudo.
cases=(self)
[ "$(id -u)" -ne 0 ] || cases+=(nobody)
for who in "${cases[@]}"; do
  as=()
  [ "$who" = self ] || as=(setpriv --reuid=nobody --regid=nogroup --clear-groups)
  STUB_MISSING="cmake qt6-base-dev" run "${as[@]}"
  name="an install as $(id -un)"
  [ "$who" = self ] || name="an install as nobody, through sudo"
  expected="setup: 2 Debian packages missing for the run command; updating the package lists
setup: installing cmake qt6-base-dev: 4 packages with what they need (and 1 upgraded), 6 MB to download"
  if [ $status -eq 0 ] && [ -z "$err" ] && [ "$(printf '%s\n' "$out" | head -n 2)" = "$expected" ] &&
     [[ $(printf '%s\n' "$out" | sed -n 3p) =~ ^setup:\ installed\ in\ [0-9]+\ s$ ]] &&
     [ "$(printf '%s\n' "$out" | wc -l)" -eq 3 ] && [ "$(printf '%s\n' "$calls" | wc -l)" -eq 4 ] &&
     [ "$(printf '%s\n' "$calls" | grep -c -v '^DEBIAN_FRONTEND=noninteractive ')" -eq 0 ] &&
     grep -q -- '-y --no-install-recommends cmake qt6-base-dev$' <<<"$calls" &&
     [ -z "$(ls -A "$work/tmp")" ]; then
    passed=$((passed + 1)); echo "ok $name"
  else
    fail "$name"
  fi
done

# As a user in no group of sudoers (nobody, its groups cleared), sudo is asked
# and believed: after the line before its password, a user its rules name
# installs; one it refuses, or lets run other commands only, gets sudo's word
# and one line of the set-up's, naming what is missing and the two ways out.
# refusedby HOW ERR: STUB_SUDO=HOW ends with status 1, stderr ERR, no apt-get.
asked="setup: 2 Debian package(s) missing for the run command: asking sudo to install them (it may ask for nobody's password)"
asnobody=(setpriv --reuid=nobody --regid=nogroup --clear-groups)
refusedby() {
  STUB_SUDO=$1 STUB_MISSING="cmake qt6-base-dev" run "${asnobody[@]}"
  if [ $status -eq 1 ] && [ "$out" = "$asked" ] && [ "$err" = "$2" ] && ! grep -q apt-get <<<"$calls"; then
    passed=$((passed + 1)); echo "ok sudo: $1"
  else
    fail "sudo: $1"
  fi
}
if [ "$(id -u)" -eq 0 ]; then
  STUB_SUDO=password STUB_MISSING="cmake qt6-base-dev" run "${asnobody[@]}"
  sudos=$(printf '%s\n' "$calls" | grep '^sudo called: ' | head -n 3 | tr '\n' ' ')
  if [ $status -eq 0 ] && [ -z "$err" ] && [ "$(printf '%s\n' "$out" | head -n 1)" = "$asked" ] &&
     [ "$sudos" = "sudo called: -n true sudo called: -v sudo called: -n true " ] &&
     grep -q '^DEBIAN_FRONTEND=noninteractive .*-y --no-install-recommends cmake qt6-base-dev$' <<<"$calls"; then
    passed=$((passed + 1)); echo "ok sudo: named, with a password"
  else
    fail "sudo: named, with a password"
  fi
  refused="setup: cmake qt6-base-dev missing for the run command, and installing needs root: "
  ways="; run the command as root, or be given sudo rights (as root: adduser nobody sudo, then log in again)"
  refusedby refuse "Sorry, user nobody may not run sudo on stub.
${refused}sudo did not let nobody (no sudo rights, no password given, or no terminal to ask on)$ways"
  refusedby some "${refused}sudo lets nobody run only some commands as root$ways"
fi

# The test command's lists name cmake and clang twice: each is installed once.
STUB_MISSING="cmake clang" LIST=test run
if [ $status -eq 0 ] &&
   [ "$(printf '%s\n' "$out" | head -n 1)" = "setup: 2 Debian packages missing for the test command; updating the package lists" ] &&
   grep -q -- '-y --no-install-recommends cmake clang$' <<<"$calls"; then
  passed=$((passed + 1)); echo "ok a package of two lists"
else
  fail "a package of two lists"
fi

# A failing install: one line on stderr naming apt's error and the log, which
# holds apt's output.
STUB_MISSING="cmake" STUB_FAIL=install run
log=$(printf '%s\n' "$err" | sed -n -E 's/.*apt.s whole output: (.*)$/\1/p')
if [ $status -eq 100 ] && [ "$(printf '%s\n' "$err" | wc -l)" -eq 1 ] &&
   [[ $err == "setup: apt-get install failed (status 100): E: Unable to locate package"* ]] &&
   [ -n "$log" ] && grep -q "Inst dep1" "$log" && grep -q "^E: Unable to locate package" "$log"; then
  passed=$((passed + 1)); echo "ok a failing install"
else
  fail "a failing install"
fi

echo "$passed passed, $failures failed"
[ $failures -eq 0 ]
