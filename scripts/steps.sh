# shellcheck shell=bash
# Sourced by the test command: its steps, run one after another, each shown as
# it runs and kept in a log of its own, and at the end one table of them all:
# each step's time and its tests passed and failed, read from the summaries
# that CTest ("N% tests passed, F tests failed out of T"), node --test
# ("pass N", "fail N", "cancelled N") and a test script ("N passed, F failed")
# print.
#   step NAME DESCRIPTION COMMAND...  runs COMMAND (a program or a function,
#                                     under set -e) with its output shown and
#                                     kept in $steps_logs/NAME.log; on failure
#                                     prints the table, the failing step and its
#                                     first failing test, and exits with its status
#   steps_end                         prints the table after the last step
# The table's last line is "total: N passed, F failed".

steps_logs=${steps_logs:-build-test/logs}
steps_names=()
steps_times=()
steps_passed=()
steps_failed=()
steps_failing=

step() {
  local name=$1 description=$2 start status log
  shift 2
  mkdir -p "$steps_logs"
  log=$steps_logs/$name.log
  printf '\n== %s: %s\n' "$name" "$description"
  start=$EPOCHREALTIME
  set +e
  (set -e; "$@") 2>&1 | tee "$log"
  status=${PIPESTATUS[0]}
  set -e
  steps_names+=("$name")
  steps_times+=("$(steps_seconds "$start")")
  steps_count "$log"
  if [ "$status" -ne 0 ]; then
    steps_failing=$name
    steps_table
    echo "test.sh: the step '$name' failed (status $status); $(steps_first_failure "$log");" \
         "its whole output: $log"
    steps_total
    exit "$status"
  fi
}

steps_end() {
  steps_table
  steps_total
}

# The whole seconds since START (an EPOCHREALTIME).
steps_seconds() {
  local now=$EPOCHREALTIME then=$1
  # The radix is the locale's: a point, or a comma.
  echo $(( (10#${now//[.,]/} - 10#${then//[.,]/}) / 1000000 ))
}

steps_duration() {
  if [ "$1" -ge 60 ]; then
    printf '%d min %02d s' $(($1 / 60)) $(($1 % 60))
  else
    printf '%d s' "$1"
  fi
}

# Appends the passed and failed counts of the log LOG, or "-" where it holds no
# summary of tests.
steps_count() {
  local counts
  counts=$(awk '
    function add(p, f) { passed += p; failed += f; found = 1 }
    /^[0-9]+% tests passed, [0-9]+ tests? failed out of [0-9]+/ {
      add($NF - $4, $4)
    }
    # node --test: "# pass N" (TAP) or "ℹ pass N" (its terminal reporter),
    # one summary a run.
    /^(# |ℹ )(pass|fail|cancelled) [0-9]+$/ {
      if ($2 == "pass") add($3, 0); else add(0, $3)
    }
    # A script of its own: "N passed, F failed" alone on a line.
    /^[0-9]+ passed, [0-9]+ failed$/ { add($1, $3) }
    END { if (found) print passed, failed; else print "- -" }' "$1")
  steps_passed+=("${counts% *}")
  steps_failed+=("${counts#* }")
}

# "first failing test: NAME" from CTest's list of failures or node's first
# "not ok" (TAP) or "✖" (its terminal reporter) line; else the build's first
# failed target; else the step's last line, where a check says what stopped it.
steps_first_failure() {
  local found
  found=$(awk '
    listing && NF { sub(/^[ \t]*[0-9]+ - /, ""); print "first failing test: " $0; exit }
    /^The following tests FAILED:/ { listing = 1 }' "$1")
  [ -n "$found" ] || found=$(sed -n -E \
    -e 's/^[[:space:]]*not ok [0-9]+ - (.*)/first failing test: \1/p' \
    -e 's/^[[:space:]]*✖ (.*) \([0-9.]+m?s\)$/first failing test: \1/p' "$1" | head -n 1)
  [ -n "$found" ] || found=$(sed -n -E 's/^FAILED: (.*)/first failed build target: \1/p' "$1" |
                             head -n 1)
  [ -n "$found" ] || found=$(grep -v '^[[:space:]]*$' "$1" | tail -n 1 | sed 's/^/its last line: /')
  echo "${found:-no test failed in it, and it printed nothing}"
}

# The table of the steps run, and the whole time.
steps_table() {
  local i seconds=0
  printf '\n== summary\n%-12s %12s %8s %8s\n' step time passed failed
  for i in "${!steps_names[@]}"; do
    printf '%-12s %12s %8s %8s%s\n' "${steps_names[$i]}" "$(steps_duration "${steps_times[$i]}")" \
      "${steps_passed[$i]}" "${steps_failed[$i]}" \
      "$([ "${steps_names[$i]}" != "$steps_failing" ] || echo '   <- FAILED')"
    seconds=$((seconds + steps_times[i]))
  done
  printf '%-12s %12s\n' "all" "$(steps_duration "$seconds")"
}

# The closing line: every step's tests added up.
steps_total() {
  local i passed=0 failed=0
  for i in "${!steps_names[@]}"; do
    [ "${steps_passed[$i]}" = - ] || passed=$((passed + steps_passed[i]))
    [ "${steps_failed[$i]}" = - ] || failed=$((failed + steps_failed[i]))
  done
  echo "total: $passed passed, $failed failed"
}
