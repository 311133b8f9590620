#!/usr/bin/env bash
# The test command: sets up, then runs the steps below in order; the first that
# fails stops it with its status. Each step works in a build folder of its own,
# so the run command's build/ is never touched. Each step's output is kept in
# build-test/logs/STEP.log, and the command ends with a table of the steps, their
# times and their tests passed and failed (scripts/steps.sh).
set -euo pipefail
source "$(dirname "$0")/prologue.sh"
prologue test.sh build-test
source scripts/steps.sh

sanitizers() {
  build_preset sanitizers
  ctest --preset sanitizers -j "$(nproc)"
  # The Qt program under the same sanitizers, one game in Xvfb to GAME OVER,
  # its leaks checked as it ends.
  build_preset sanitizers-qt
  ctest --preset sanitizers-qt
}

windows() {
  # A Wine of the build's own, made once before the build runs the tests to list them;
  # without winemenubuilder, which would leave its folders in $HOME.
  mkdir -p build-windows
  WINEPREFIX="$PWD/build-windows/wine" WINEDEBUG=-all WINEDLLOVERRIDES=winemenubuilder.exe=d \
    /usr/lib/wine/wine64 wineboot --init
  build_preset windows-cross
  # A test process that Wine fails to start (seen once, no output, in 0.02 s) is
  # given one more try; a test that fails by itself fails both times. The tests
  # that passed at their second try are named at the end.
  ctest --preset windows-cross -j "$(nproc)" --repeat until-pass:2 | tee build-windows/ctest.log
  local failed='s/.*Test +#[0-9]+: ([^ ]+) \.*\*\*\*(Failed|Exception|Timeout).*/\1/p' retried
  retried=$(sed -n -E "$failed" build-windows/ctest.log | sort -u | tr '\n' ' ')
  if [ -n "$retried" ]; then
    echo "windows: passed at the second try, the first failed: ${retried% }"
  else
    echo "windows: every test passed at its first try"
  fi
  # The Windows tests again under Wine reporting Windows 8.1, 10 and 11 (the
  # prefix reports Windows 7 unless told otherwise), as on Windows itself.
  local version
  for version in win81 win10 win11; do
    bash scripts/windows-tests.sh build-windows/windows-tests "--windows=$version"
  done
}

web() {
  build_preset web
  # puppeteer-core as the lock file pins it; it never fetches a browser.
  (cd tests/hosts/web && PUPPETEER_SKIP_DOWNLOAD=1 npm ci --no-audit --no-fund --loglevel=error)
  scripts/chromium.sh
  (cd tests/hosts/web && node --test window.test.mjs game.test.mjs touch.test.mjs faults.test.mjs offline.test.mjs again.test.mjs \
    layout.test.mjs update.test.mjs accessibility.test.mjs firefox.test.mjs webkit.test.mjs)
  # Orca against the page just built, in a windowed Chromium.
  ctest --preset test -R '^orca\.page$' --output-on-failure
}

step set-up "the Debian packages of the tests" scripts/setup.sh test
step lint "clang-format, shellcheck and pyflakes over the tree" scripts/lint.sh
step build "preset test in build-test/, warnings as errors" build_preset test
# Orca's test of the page waits for the web step, which builds the page.
step tests "every test of build-test/ through CTest" ctest --preset test -j "$(nproc)" \
  -E '^orca\.page$'
step sanitizers "presets sanitizers and sanitizers-qt (clang, ASan, UBSan, warnings as errors; the Qt program to GAME OVER, leaks checked)" \
  sanitizers
step fuzz "the event fuzzer for a minute, over its corpus" ctest --preset fuzz
step clang "preset clang in build-clang/, the whole program and its tests, warnings as errors" \
  build_preset clang
step windows "preset windows-cross in build-windows/ (MinGW-w64), the tests under Wine" windows
step web "preset web in build-web/ (Emscripten), the page in headless Chromium, Firefox ESR and WebKit, and with Orca" web
step release "the release command twice, in build-release/ and in a copy elsewhere (another umask, time zone and locale), the .deb built in a clean Debian 12 chroot: the same bytes; lintian over the Debian package, and its program played" \
  bash tests/scripts/release_test.sh .
steps_end
