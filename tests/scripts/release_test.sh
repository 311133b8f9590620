#!/usr/bin/env bash
# The release is reproducible: the release command (scripts/package.sh release)
# run twice on the same sources gives the same bytes. The first run is the
# tree's own, as a user runs it (build-release/); the second starts from a copy
# of the tree's files (tracked and untracked, not ignored) in a new folder at
# another path, without git (given the date and the version's suffix the first
# took from it), under another umask, time zone and locale, some seconds later.
# Both build the Debian package in the first tree's chroots (build-chroot/).
# Each file of the first run's SHA256SUMS must be named there, exist in both and
# be equal, and so must the manifests for winget and Scoop and the source
# package's upstream tarball, Debian tarball and .dsc; on a difference the test
# names the file, its first differing byte and, where Debian's diffoscope is
# installed, the first lines it shows. The manifests are then checked against
# their formats and the release's files (tests/package/manifests.py), and the
# first run's Debian package (tests/package/package.py): lintian over its
# .changes, its fields and files, and the unpacked program played.
# Usage: release_test.sh SOURCE_DIR
set -uo pipefail
source_dir=$(cd "$1" && pwd)
source "$source_dir/scripts/names.sh"
passed=0 failures=0
other=$(mktemp -d "${TMPDIR:-/tmp}/morvane-release-XXXXXX")
trap 'rm -rf "$other"' EXIT

# The forge's address, as the release workflow gives its own.
forge=https://forge.test/owner/morvane
echo "release: the first run, in $source_dir/build-release/"
if ! (cd "$source_dir" && MORVANE_FORGE=$forge bash scripts/package.sh release); then
  echo "release: the release command failed in $source_dir"
  echo "0 passed, 1 failed"
  exit 1
fi
first=$source_dir/build-release

epoch=$(git -C "$source_dir" log -1 --format=%ct)
release_version "$source_dir"
mkdir "$other/tree"
(cd "$source_dir" && git ls-files -z --cached --others --exclude-standard |
   while IFS= read -r -d '' file; do [ -e "$file" ] && printf '%s\0' "$file"; done |
   tar --null -T - -cf -) | (umask 077 && tar -xf - -C "$other/tree")
echo "release: the second run, in $other/tree/build-release/ (umask 077, TZ=JST-9, LC_ALL=POSIX)"
if ! (cd "$other/tree" && umask 077 &&
      env SOURCE_DATE_EPOCH="$epoch" MORVANE_VERSION_SUFFIX="$suffix" MORVANE_FORGE=$forge TZ=JST-9 \
          MORVANE_CHROOTS="${MORVANE_CHROOTS:-$source_dir/build-chroot}" \
          LANG=POSIX LC_ALL=POSIX bash scripts/package.sh release); then
  echo "release: the release command failed in $other/tree"
  echo "0 passed, 1 failed"
  exit 1
fi
second=$other/tree/build-release

echo
mapfile -t expected < <(release_files "$source_dir")
listed=$(awk '{print $2}' "$first/SHA256SUMS" | sort)
if [ "$listed" = "$(printf '%s\n' "${expected[@]}" | sort)" ] &&
   (cd "$first" && sha256sum --quiet -c SHA256SUMS); then
  passed=$((passed + 1)); echo "ok SHA256SUMS names the four files and holds their sums"
else
  failures=$((failures + 1)); echo "FAILED SHA256SUMS: names ${listed//$'\n'/ }, or a sum is wrong"
fi
manifests=()
for file in "$first"/winget/* "$first"/scoop/*; do manifests+=("${file#"$first"/}"); done
debversion=$(dpkg-parsechangelog -l "$source_dir/debian/changelog" -S Version)
debian=("debian/morvane_$version.orig.tar.xz" "debian/morvane_$debversion.debian.tar.xz"
        "debian/morvane_$debversion.dsc")
for file in "${expected[@]}" SHA256SUMS "${manifests[@]}" "${debian[@]}"; do
  if [ ! -f "$first/$file" ] || [ ! -f "$second/$file" ]; then
    failures=$((failures + 1)); echo "FAILED $file: missing from a run"
  elif cmp -s "$first/$file" "$second/$file"; then
    passed=$((passed + 1))
    echo "ok $file: the same bytes in both runs ($(stat -c %s "$first/$file") bytes," \
         "sha256 $(sha256sum < "$first/$file" | cut -c1-16)…)"
  else
    failures=$((failures + 1))
    echo "FAILED $file differs between the runs: $(cmp "$first/$file" "$second/$file" 2>&1 | head -n 1)"
    if command -v diffoscope >/dev/null 2>&1; then
      timeout 120 diffoscope --no-progress "$first/$file" "$second/$file" 2>&1 | head -n 20 |
        sed 's/^/    | /'
    fi
  fi
done

echo "release: the manifests of the first run"
if python3 "$source_dir/tests/package/manifests.py" "$first" "$forge" | sed 's/^/    /'; then
  passed=$((passed + 1)); echo "ok the manifests"
else
  failures=$((failures + 1)); echo "FAILED the manifests"
fi

package_check() {
  if MORVANE_VERSION=$version$suffix python3 "$source_dir/tests/package/package.py" "$@"; then
    passed=$((passed + 1))
  else
    failures=$((failures + 1))
  fi
}
deb=$first/$(release_name "$source_dir" deb)
package_check lintian "$first/debian/morvane_${debversion}_$(dpkg --print-architecture).changes"
package_check fields "$deb" "$version"
package_check unpacked "$deb" "$version" "$source_dir/packaging/keys.txt"
echo "$passed passed, $failures failed"
[ "$failures" -eq 0 ]
