#!/usr/bin/env bash
# The test command's steps and closing table (scripts/steps.sh), over the real
# output of CTest and node --test: tiny projects of passing and failing tests,
# run as steps of a script that sources steps.sh as the test command does.
# Usage: steps_test.sh SOURCE_DIR. The node cases are skipped without node.
set -uo pipefail
source_dir=$1
failures=0 passed=0 skipped=0

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

# A CMake project of tests named after their commands: good (true), bad
# (false), and a target "broken" whose command fails the build.
mkdir -p "$work/ctest"
cat >"$work/ctest/CMakeLists.txt" <<'EOF'
cmake_minimum_required(VERSION 3.25)
project(steps NONE)
enable_testing()
add_test(NAME good COMMAND true)
add_test(NAME bad COMMAND false)
add_test(NAME good.too COMMAND true)
add_custom_target(broken COMMAND false)
EOF
cmake -S "$work/ctest" -B "$work/ctest/build" -G Ninja >/dev/null || { echo "FAILED: cmake"; exit 1; }

cat >"$work/node.test.mjs" <<'EOF'
import {test} from 'node:test';
import assert from 'node:assert';
test('adds', () => assert.equal(1 + 1, 2));
test('the page fails', () => assert.equal(1 + 1, 3));
test('subtracts', () => assert.equal(2 - 1, 1));
EOF

# run SCRIPT: runs a test command made of steps.sh and the lines SCRIPT, in
# a folder of its own; sets status and out.
run() {
  rm -rf "$work/run"
  mkdir "$work/run"
  cat >"$work/run/test.sh" <<EOF
set -euo pipefail
cd "$work/run"
steps_logs=logs
source "$source_dir/scripts/steps.sh"
ctests() { (cd "$work/ctest/build" && ctest "\$@"); }
EOF
  printf '%s\n' "$1" >>"$work/run/test.sh"
  out=$(bash "$work/run/test.sh" 2>&1)
  status=$?
}

# check NAME [STATUS] PATTERN...: the run ended with STATUS (default 0) and its
# output matches each extended regular expression PATTERN, a line at a time.
check() {
  local name=$1 want=0 pattern
  shift
  [[ $1 =~ ^[0-9]+$ ]] && { want=$1; shift; }
  local missing=()
  for pattern in "$@"; do
    grep -q -E -- "$pattern" <<<"$out" || missing+=("$pattern")
  done
  if [ "$status" -eq "$want" ] && [ ${#missing[@]} -eq 0 ]; then
    passed=$((passed + 1)); echo "ok $name"
  else
    failures=$((failures + 1))
    echo "FAILED $name: status $status (wanted $want), missing: ${missing[*]}"
    printf '%s\n' "$out" | sed 's/^/    | /'
  fi
}

run 'step build "nothing to test" true
step one "two tests" ctests -R "^good"
step two "one more" ctests -R "^good$"
steps_end'
check "all pass" '^build +0 s +- +-$' '^one +[0-9]+ s +2 +0$' '^two +[0-9]+ s +1 +0$' \
  '^all +[0-9]+ s$' '^total: 3 passed, 0 failed$'
if ! { [ -s "$work/run/logs/one.log" ] && grep -q 'tests passed' "$work/run/logs/one.log"; }; then
  failures=$((failures + 1)); echo "FAILED all pass: no log of the step one"
fi
[ "$(printf '%s\n' "$out" | tail -n 1)" = "total: 3 passed, 0 failed" ] ||
  { failures=$((failures + 1)); echo "FAILED all pass: the total is not the last line"; }

run 'step first "passes" ctests -R "^good$"
step second "fails" ctests
step third "never runs" echo third-ran
steps_end'
check "a failing test" 8 '^first +[0-9]+ s +1 +0$' '^second +[0-9]+ s +2 +1 +<- FAILED$' \
  "^test.sh: the step 'second' failed \(status 8\); first failing test: bad \(Failed\); its whole output: logs/second.log$" \
  '^total: 3 passed, 1 failed$'
[[ $out != *third* ]] || { failures=$((failures + 1)); echo "FAILED a failing test: the step after it ran"; }

# A script's own count, "N passed, F failed" alone on a line, counted too.
run 'step mine "a script of its own" printf "ok a\nok b\n2 passed, 0 failed\n"
steps_end'
check "a script's own count" '^mine +[0-9]+ s +2 +0$' '^total: 2 passed, 0 failed$'

run 'step build "a target that fails" cmake --build "'"$work"'/ctest/build" --target broken
steps_end'
check "a failing build" 1 '^build +[0-9]+ s +- +- +<- FAILED$' \
  "^test.sh: the step 'build' failed \(status 1\); first failed build target: CMakeFiles/broken" \
  '^total: 0 passed, 0 failed$'

# A step that is a function stops at its first failing command.
run 'both() { false; echo after-false; }
step both "a function" both
steps_end'
check "a failing command in a function" 1 \
  "^test.sh: the step 'both' failed \(status 1\); no test failed in it, and it printed nothing"
[[ $out != *after-false* ]] || { failures=$((failures + 1)); echo "FAILED a function: went on after false"; }

# A check that fails before any test: its own line is named.
run 'web() { echo "building"; echo "chromium.sh: the sandbox cannot start" >&2; return 1; }
step web "a check" web
steps_end'
check "a failing check" 1 \
  "^test.sh: the step 'web' failed \(status 1\); its last line: chromium.sh: the sandbox cannot start; its whole output: logs/web.log$"

if command -v node >/dev/null; then
  # Each of node's reporters that ends with a summary of counts: TAP, and the
  # one it uses on a terminal (the others print no counts, or XML).
  reporters=$(node -p "Object.keys(require('node:test/reporters'))
                         .filter((name) => !['dot', 'junit', 'lcov'].includes(name)).join(' ')")
  [ "$(wc -w <<<"$reporters")" -eq 2 ] || {
    failures=$((failures + 1)); echo "FAILED node's reporters: expected two with counts, got: $reporters"; }
  for reporter in $reporters; do
    run 'step web "node" node --test --test-reporter='"$reporter $work"'/node.test.mjs
steps_end'
    check "node --test, $reporter" 1 '^web +[0-9]+ s +2 +1 +<- FAILED$' \
      "first failing test: the page fails; its whole output: logs/web.log$" '^total: 2 passed, 1 failed$'
  done
else
  skipped=$((skipped + 2)); echo "skipped node --test: no node"
fi

echo "$passed passed, $failures failed, $skipped skipped"
[ $failures -eq 0 ]
