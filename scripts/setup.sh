#!/usr/bin/env bash
# Installs the Debian packages that building, running and testing Morvane need,
# skipping those already present. Runs apt-get directly as root, through sudo
# otherwise, and says in one line a phase what it does; apt's own output goes to
# a log file, named on failure.
# Usage: scripts/setup.sh [run|test|bench|package|windows|release|icons|web|screenshot]
# (default: run)
set -euo pipefail

build_packages=(cmake ninja-build g++ qt6-base-dev libxkbcommon-dev libxcb1-dev fonts-ipafont-gothic
                qt6-wayland)
# The Debian package is built in a chroot of its own (scripts/debian.sh), from an
# upstream tarball.
package_packages=(dpkg-dev debootstrap xz-utils)
test_packages=(libgtest-dev libgmock-dev xvfb xauth xdotool x11-utils imagemagick python3
               "${package_packages[@]}" lintian desktop-file-utils appstream appstream-util)
# Keyboard layouts under Xvfb; a headless Wayland compositor, its keys and
# pictures; weston, whose windows carry the title bar Qt draws.
test_packages+=(x11-xkb-utils sway wtype grim weston)
# dbus-launch, which libdbus would start for a program given no session bus:
# the test that the game starts none needs it there to catch it.
test_packages+=(dbus-x11)
# clang for its build of everything; the Windows cross-build and Wine to run its tests.
test_packages+=(clang g++-mingw-w64-x86-64-posix wine64 googletest)
# The sanitizer build and the fuzzer (clang, its libFuzzer and sanitizer
# runtimes); valgrind for the program.
test_packages+=(clang libclang-rt-14-dev valgrind)
# Screen readers: a session bus, the accessibility bus and its Python client,
# and Orca.
test_packages+=(dbus dbus-x11 at-spi2-core python3-pyatspi orca)
# The web page: Emscripten, the gothic's subset (woff2 needs brotli) and
# fontconfig, which finds the gothic, Python's http.server; its tests: Chromium,
# Firefox ESR, WebKit, and Node with npm for puppeteer-core.
web_packages=(cmake ninja-build emscripten fonttools python3-brotli fonts-ipafont-gothic fontconfig
              python3)
# chromium-sandbox, Chromium's setuid sandbox, for a user refused unprivileged
# user namespaces (a container, a chroot), where Chromium's own cannot start.
web_test_packages=(chromium chromium-sandbox firefox-esr)
# WebKit, Safari's engine: WebKitGTK's WebDriver and the MiniBrowser it drives
# (under Xvfb, in the test list).
web_test_packages+=(webkit2gtk-driver libwebkit2gtk-4.1-0)
# Node from elsewhere (NodeSource's brings its own npm, which Debian's npm
# conflicts with) is used as it is.
command -v npm >/dev/null 2>&1 || web_test_packages+=(nodejs npm)
test_packages+=("${web_packages[@]}" "${web_test_packages[@]}")
# The Windows release: the cross-compiler and NSIS; its test under Wine; the
# gothic morvane.exe carries, cut from IPA P Gothic (found by fontconfig) by
# fontTools.
windows_packages=(cmake ninja-build g++-mingw-w64-x86-64-posix nsis python3 fonttools
                  fonts-ipafont-gothic fontconfig)
# Signing the Windows programs, where the release is given a certificate; its
# test's throwaway certificates and time stamps.
signing_packages=(osslsigncode openssl)
test_packages+=(nsis "${signing_packages[@]}")
# The tree's tidiness: its format, its shell scripts and its Python.
test_packages+=(clang-format shellcheck pyflakes3)
# The forge's workflows' lint, and PyYAML, which reads them and the winget manifests.
test_packages+=(yamllint python3-yaml)
# The release: everything the package, Windows and web commands need, and
# Python for its archives.
release_packages=("${package_packages[@]}" "${windows_packages[@]}" "${signing_packages[@]}"
                  "${web_packages[@]}" python3)
bench_packages=(time)
icon_packages=(librsvg2-bin imagemagick)

# The screenshot and its animation: the program under Xvfb, its keys and
# pictures, and a clock that libfaketime sets.
screenshot_packages=(xvfb xauth xdotool imagemagick python3 faketime)

wanted=("${build_packages[@]}")
purpose="the run command"
case "${1:-run}" in
  run) ;;
  test) wanted+=("${test_packages[@]}"); purpose="the test command" ;;
  bench) wanted+=("${test_packages[@]}" "${bench_packages[@]}"); purpose="the benchmarks" ;;
  package) wanted+=("${package_packages[@]}"); purpose="the package command" ;;
  icons) wanted=("${icon_packages[@]}"); purpose="the icons" ;;
  web) wanted=("${web_packages[@]}"); purpose="the web command" ;;
  screenshot) wanted+=("${screenshot_packages[@]}"); purpose="the screenshot" ;;
  windows) wanted=("${windows_packages[@]}"); purpose="the Windows package command" ;;
  release) wanted+=("${release_packages[@]}"); purpose="the release command" ;;
  *) echo "setup: no list '$1'; the lists: run test bench package windows release icons web screenshot" >&2; exit 2 ;;
esac

# Each package once, though several lists name it.
missing=()
for package in "${wanted[@]}"; do
  [[ " ${missing[*]} " != *" $package "* ]] || continue
  status=$(dpkg-query -W -f='${db:Status-Status}' "$package" 2>/dev/null || true)
  [ "$status" = installed ] || missing+=("$package")
done
[ ${#missing[@]} -eq 0 ] && exit 0

# Installing needs root: as root, apt-get directly; otherwise through sudo, once
# sudo has said it will let this user. Where it will not, one line (after
# sudo's own) says what is missing and the two ways out.
user=$(id -un)
refuse() {
  echo "setup: ${missing[*]} missing for $purpose, and installing needs root: $1; run the" \
       "command as root, or be given sudo rights (as root: adduser $user sudo, then log in again)" >&2
  exit 1
}
if [ "$(id -u)" -eq 0 ]; then
  as_root=()
elif ! command -v sudo >/dev/null 2>&1; then
  refuse "there is no sudo here"
else
  as_root=(sudo)
  # Without a password (sudo's rule, or one given a moment ago), at once; else
  # sudo itself is asked, as only it knows its rules (a group of sudoers, or
  # the user named in a file of /etc/sudoers.d): it asks for the password,
  # before apt's output goes to the log, or says at once that it refuses.
  if ! sudo -n true 2>/dev/null; then
    echo "setup: ${#missing[@]} Debian package(s) missing for $purpose: asking sudo to install" \
         "them (it may ask for $user's password)"
    sudo -v || refuse "sudo did not let $user (no sudo rights, no password given, or no terminal to ask on)"
    # A user whose rules name only some commands passes -v but may not run these.
    sudo -n true 2>/dev/null || refuse "sudo lets $user run only some commands as root"
  fi
fi
# Through env, so that sudo, which resets the environment, passes it on: without
# it debconf tries a dialog on the terminal and falls back, line after line.
apt=("${as_root[@]}" env DEBIAN_FRONTEND=noninteractive apt-get -o DPkg::Lock::Timeout=600)
log=$(mktemp "${TMPDIR:-/tmp}/morvane-setup-XXXXXX.log")
part=$(mktemp)
trap 'rm -f "$part"' EXIT

# logged WHAT COMMAND...: COMMAND with its output in the log, and in $part
# alone; on failure says WHAT failed, apt's first error and where the whole
# output is, and exits.
logged() {
  local what=$1 status=0
  shift
  "$@" >"$part" 2>&1 </dev/null || status=$?
  { printf '\n$ %s\n' "$*"; cat "$part"; } >>"$log"
  if [ $status -ne 0 ]; then
    echo "setup: $what failed (status $status): $(grep -m 1 '^E: ' "$part" || tail -n 1 "$part");" \
         "apt's whole output: $log" >&2
    exit $status
  fi
}

start=$SECONDS
packages=packages
[ ${#missing[@]} -ne 1 ] || packages=package
echo "setup: ${#missing[@]} Debian $packages missing for $purpose; updating the package lists"
logged "apt-get update" "${apt[@]}" update
logged "apt-get install --simulate" "${apt[@]}" install --simulate --no-install-recommends "${missing[@]}"
# "Inst NAME (VERSION ...)" for a new package, "Inst NAME [OLD] (VERSION ...)" for
# one upgraded on the way.
count=$(grep -c '^Inst [^ ]* (' "$part" || true)
upgraded=$(grep -c '^Inst [^ ]* \[' "$part" || true)
if [ "$upgraded" -eq 0 ]; then upgraded=; else upgraded=" (and $upgraded upgraded)"; fi
logged "apt-get install --print-uris" "${apt[@]}" install -qq --print-uris --no-install-recommends \
  "${missing[@]}"
# Each line 'URI' FILE SIZE HASH, for what is not in apt's cache yet.
download=$(awk '$3 ~ /^[0-9]+$/ { bytes += $3 } END { printf "%.0f", bytes / 1e6 }' "$part")
echo "setup: installing ${missing[*]}: $count packages with what they need$upgraded," \
     "$download MB to download"
logged "apt-get install" "${apt[@]}" install -y --no-install-recommends "${missing[@]}"
echo "setup: installed in $((SECONDS - start)) s"
rm -f "$log"
