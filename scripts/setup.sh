#!/usr/bin/env bash
# Installs the Debian packages that building, running and testing Morvane need,
# skipping those already present. Runs apt-get directly as root, through sudo
# otherwise. Usage: scripts/setup.sh [run|test|bench|package|icons]   (default: run)
set -euo pipefail

build_packages=(cmake ninja-build g++ qt6-base-dev libxkbcommon-dev libxcb1-dev fonts-ipafont-gothic
                qt6-wayland)
package_packages=(dpkg-dev file)
test_packages=(libgtest-dev libgmock-dev xvfb xauth xdotool x11-utils imagemagick python3
               "${package_packages[@]}" lintian desktop-file-utils appstream appstream-util)
# Keyboard layouts under Xvfb; a headless Wayland compositor, its keys and pictures.
test_packages+=(x11-xkb-utils sway wtype grim)
# clang for its build of everything; the Windows cross-build and Wine to run its tests.
test_packages+=(clang g++-mingw-w64-x86-64-posix wine64 googletest)
# The sanitizer build and the fuzzer (clang, its libFuzzer and sanitizer
# runtimes); valgrind for the program.
test_packages+=(clang libclang-rt-14-dev valgrind)
# The web page: Emscripten, the gothic's subset (woff2 needs brotli), Python's
# http.server; its tests: Chromium, and Node with npm for puppeteer-core.
web_packages=(cmake ninja-build emscripten fonttools python3-brotli fonts-ipafont-gothic python3)
web_test_packages=(chromium)
# Node from elsewhere (NodeSource's brings its own npm, which Debian's npm
# conflicts with) is used as it is.
command -v npm >/dev/null 2>&1 || web_test_packages+=(nodejs npm)
test_packages+=("${web_packages[@]}" "${web_test_packages[@]}")
bench_packages=(time)
icon_packages=(librsvg2-bin imagemagick)

wanted=("${build_packages[@]}")
case "${1:-run}" in
  test) wanted+=("${test_packages[@]}") ;;
  bench) wanted+=("${test_packages[@]}" "${bench_packages[@]}") ;;
  package) wanted+=("${package_packages[@]}") ;;
  icons) wanted=("${icon_packages[@]}") ;;
  web) wanted=("${web_packages[@]}") ;;
esac

missing=()
for package in "${wanted[@]}"; do
  status=$(dpkg-query -W -f='${db:Status-Status}' "$package" 2>/dev/null || true)
  [ "$status" = installed ] || missing+=("$package")
done
[ ${#missing[@]} -eq 0 ] && exit 0

echo "Installing: ${missing[*]}"
if [ "$(id -u)" -eq 0 ]; then
  as_root=()
elif command -v sudo >/dev/null 2>&1; then
  as_root=(sudo)
else
  echo "setup: need root or sudo to install ${missing[*]}" >&2
  exit 1
fi
export DEBIAN_FRONTEND=noninteractive
"${as_root[@]}" apt-get -o DPkg::Lock::Timeout=600 update -qq
"${as_root[@]}" apt-get -o DPkg::Lock::Timeout=600 install -y -qq --no-install-recommends "${missing[@]}"
