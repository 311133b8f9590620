#!/usr/bin/env bash
# The tree kept tidy: the C++ sources as .clang-format has them (Debian's
# clang-format), the shell scripts without a finding of shellcheck, the Python
# without one of pyflakes. Run by the test command before it builds; says in a
# line what each check read, and on a finding shows it and ends with status 1,
# its last line naming the checks that failed.
# Usage: scripts/lint.sh
set -uo pipefail
cd "$(dirname "$0")/.." || exit 1

# The tracked files matching the patterns (or, outside a git tree, those found
# outside the build folders).
files() {
  if git rev-parse --is-inside-work-tree >/dev/null 2>&1; then
    git ls-files -- "$@"
  else
    local pattern args=()
    for pattern in "$@"; do args+=(-o -path "./$pattern"); done
    find . \( -path './build*' -o -path '*/node_modules' -o -path ./.git \) -prune \
      -o -type f \( -false "${args[@]}" \) -print | sed 's|^\./||'
  fi
}

failed=()
check() {
  local name=$1 count=$2
  shift 2
  if "$@"; then
    echo "lint: $name: $count files, no finding"
  else
    failed+=("$name")
  fi
}

mapfile -t sources < <(files '*.cpp' '*.h')
mapfile -t shells < <(files '*.sh' '.ci/run')
mapfile -t pythons < <(files '*.py')
mapfile -t scripts < <(files 'hosts/web/page/*.js' 'tests/*.js' 'tests/*.mjs' 'bench/*.mjs')

eslint() {
  local web=tests/hosts/web
  if [ ! -x $web/node_modules/.bin/eslint ]; then
    (cd $web && PUPPETEER_SKIP_DOWNLOAD=1 npm ci --no-audit --no-fund --loglevel=error) || return 1
  fi
  $web/node_modules/.bin/eslint --config $web/eslint.config.mjs "$@"
}

check clang-format "${#sources[@]}" clang-format --dry-run --Werror "${sources[@]}"
check shellcheck "${#shells[@]}" shellcheck -x --source-path=SCRIPTDIR "${shells[@]}"
check pyflakes "${#pythons[@]}" pyflakes3 "${pythons[@]}"
check eslint "${#scripts[@]}" eslint "${scripts[@]}"

if [ ${#failed[@]} -gt 0 ]; then
  echo "lint: findings of ${failed[*]} (clang-format -i FILE formats a file)" >&2
  exit 1
fi
