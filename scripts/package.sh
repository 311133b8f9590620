#!/usr/bin/env bash
# The package command: sets up, builds and makes a release.
#   scripts/package.sh            the Debian package, built from debian/ in a
#                                 clean Debian 12 chroot (scripts/debian.sh):
#                                 build-package/morvane_VERSION_amd64.deb, and
#                                 the source package in build-package/debian/
#   scripts/package.sh windows    the Windows release: preset "windows-package"
#                                 (MinGW-w64, NSIS), into build-windows-package/:
#                                 the zip and the installer (their names are
#                                 packaging/downloads.txt's)
#   scripts/package.sh release    every download of a release, made anew into
#                                 build-release/ (see release below)
#   scripts/package.sh site       the release's page, its web zip's contents,
#                                 unpacked into build-release/site/ to publish
set -euo pipefail
source "$(dirname "$0")/prologue.sh"
source "$(dirname "$0")/names.sh"
# What an archive holds takes the permissions packages want (rwxr-xr-x folders,
# rw-r--r-- files) whatever the user's umask.
umask 022

# The upstream tarball, OUT/morvane_VERSION.orig.tar.xz: the tree's files in
# morvane-VERSION/ (those git tracks and the untracked ones it does not ignore;
# with no git, every file but the build folders), ordered by name, dated
# SOURCE_DATE_EPOCH (the commit's time where unset), owned by root, rw-r--r--
# or rwxr-xr-x whatever the checkout's umask. debian/ is not in it: the source
# package carries that in a tarball of its own.
orig_tarball() {
  local out=$1 version=$2 list epoch
  list=$(mktemp)
  if git rev-parse --verify -q HEAD >/dev/null 2>&1; then
    git ls-files -z --cached --others --exclude-standard |
      while IFS= read -r -d '' file; do [ -e "$file" ] && printf '%s\0' "$file"; done
  else
    find . \( -path ./.git -o -path ./build -o -path './build-*' -o -name node_modules \
              -o -name __pycache__ \) -prune -o \( -type f -o -type l \) -printf '%P\0'
  fi | grep -z -v '^debian/' | LC_ALL=C sort -z > "$list"
  epoch=${SOURCE_DATE_EPOCH:-$(git log -1 --format=%ct 2>/dev/null ||
                              dpkg-parsechangelog -l debian/changelog -S Timestamp)}
  mkdir -p "$out"
  tar --null -T "$list" --transform "s,^,morvane-$version/,S" --format=gnu \
      --mtime="@$epoch" --owner=0 --group=0 --numeric-owner --mode=u+w,go-w,a+rX -cf - |
    xz -6 -T1 > "$out/morvane_$version.orig.tar.xz"
  rm -f "$list"
}

# The Debian package of the tree into OUT: the upstream tarball and what
# scripts/debian.sh builds of it in OUT/debian/, and the package itself as
# OUT/morvane_VERSION_ARCH.deb (packaging/downloads.txt's name). The
# changelog's upstream version must be the project's.
debian_package() {
  local out=$1 version=$2 debversion
  debversion=$(dpkg-parsechangelog -l debian/changelog -S Version)
  if [ "${debversion%-*}" != "$version" ]; then
    echo "package.sh: debian/changelog's newest entry is $debversion, not of $version:" \
         "add an entry for $version-1" >&2
    exit 1
  fi
  orig_tarball "$out/debian" "$version"
  bash scripts/debian.sh "$out/debian/morvane_$version.orig.tar.xz" "$out/debian"
  cp "$out/debian/morvane_${debversion}_$(dpkg --print-architecture).deb" \
     "$out/$(release_name . deb)"
}

# The release: the Debian package, the Windows zip and installer and the page's
# zip, each built from nothing in a folder of build-release/, the four files and
# SHA256SUMS over them at its top. The same commit gives the same bytes in any
# folder, at any time, under any umask, time zone and locale: the time is the
# commit's (SOURCE_DATE_EPOCH), the builds keep no path and no time stamp
# (MORVANE_REPRODUCIBLE), the archives are dated and ordered alike, and this
# command fixes the rest of the environment it runs the builds in.
# SOURCE_DATE_EPOCH and MORVANE_VERSION_SUFFIX (see cmake/version.cmake), where
# set, stand for what git would say (a tree without git needs both). The files'
# names are packaging/downloads.txt's (scripts/names.sh).
# MORVANE_FORGE is the project's address on its forge (https://HOST/OWNER/NAME),
# whose releases page the manifests for winget and Scoop point at; without it,
# a placeholder that the command names as one. Where the forge asks for a step's
# outputs (GITHUB_OUTPUT), "files" lists what the release is made of.
# MORVANE_SIGN_CERTIFICATE, where not empty, is a code-signing certificate with
# its key (PKCS#12, in base64, as a forge's secret holds it; its password in
# MORVANE_SIGN_PASSWORD): morvane.exe, the uninstaller and the installer are
# then signed with a time stamp from MORVANE_TIMESTAMP_URL (scripts/sign.sh),
# and differ from an unsigned build by their signatures. Without it, nothing is
# signed.
release() {
  local version suffix out=build-release
  if [ -z "${SOURCE_DATE_EPOCH:-}" ] || [ -z "${MORVANE_VERSION_SUFFIX+set}" ]; then
    if ! git rev-parse --verify -q HEAD >/dev/null 2>&1; then
      echo "package.sh release: no git commit here to date and name the release by;" \
           "set SOURCE_DATE_EPOCH and MORVANE_VERSION_SUFFIX" >&2
      exit 1
    fi
  fi
  release_version .
  SOURCE_DATE_EPOCH=${SOURCE_DATE_EPOCH:-$(git log -1 --format=%ct)}
  suffix=${MORVANE_VERSION_SUFFIX-$suffix}
  export SOURCE_DATE_EPOCH TZ=UTC LC_ALL=C.UTF-8
  echo "package.sh release: Morvane $version$suffix, dated $(date -d "@$SOURCE_DATE_EPOCH" -u '+%Y-%m-%d %H:%M:%S UTC')"
  rm -rf "$out"
  local configure=(-DMORVANE_REPRODUCIBLE=ON "-DMORVANE_VERSION_SUFFIX=$suffix")

  MORVANE_VERSION_SUFFIX=$suffix debian_package "$out" "$version"

  local sign=()
  if [ -n "${MORVANE_SIGN_CERTIFICATE:-}" ]; then
    signing
    sign=("-DMORVANE_SIGN=bash $PWD/scripts/sign.sh")
  fi
  cmake --preset windows-package -B "$out/windows" "${configure[@]}" "${sign[@]}" >/dev/null
  cmake --build "$out/windows" --target morvane_windows_release
  cp "$out/windows/$(release_name . windows-zip)" \
     "$out/windows/$(release_name . windows-installer)" "$out/"

  # What the preset sets for its own build: Debian's Emscripten finds its modules there.
  export NODE_PATH=/usr/share/nodejs
  cmake --preset web -B "$out/web" "${configure[@]}" >/dev/null
  cmake --build "$out/web"
  local site
  site=$(release_name . web-zip)
  site=${site%.zip}
  mkdir "$out/$site"
  cp -p "$out"/web/page/* "$out/$site/"
  sed "s/@MORVANE_VERSION@/$version$suffix/" packaging/web/README.txt > "$out/$site/README.txt"
  cp LICENSE "$out/$site/LICENSE.txt"
  python3 packaging/zip.py "$out/$site.zip" "$out" "$site"

  local files
  mapfile -t files < <(release_files .)
  (cd "$out" && sha256sum "${files[@]}" > SHA256SUMS)
  manifests "$out" "$version"
  echo "package.sh release: in $out/:"
  (cd "$out" && ls -l "${files[@]}" SHA256SUMS && cat SHA256SUMS)
  if [ -n "${GITHUB_OUTPUT:-}" ]; then
    {
      echo "files<<END"
      (cd "$out" && for file in "${files[@]}" SHA256SUMS winget/* scoop/*; do echo "$out/$file"; done)
      echo END
    } >> "$GITHUB_OUTPUT"
  fi
}

# The certificate of MORVANE_SIGN_CERTIFICATE in a file of this user's alone,
# named by MORVANE_SIGN_PKCS12 for scripts/sign.sh, and removed as the command ends.
signing() {
  if [ -z "${MORVANE_TIMESTAMP_URL:-}" ]; then
    echo "package.sh release: a certificate but no MORVANE_TIMESTAMP_URL: a signature" \
         "without a time stamp would end with the certificate's term" >&2
    exit 1
  fi
  MORVANE_SIGN_PKCS12=$(mktemp "${TMPDIR:-/tmp}/morvane-certificate-XXXXXX")
  export MORVANE_SIGN_PKCS12
  trap 'rm -f "$MORVANE_SIGN_PKCS12"' EXIT
  if ! base64 -d <<<"$MORVANE_SIGN_CERTIFICATE" > "$MORVANE_SIGN_PKCS12"; then
    echo "package.sh release: MORVANE_SIGN_CERTIFICATE is not base64" >&2
    exit 1
  fi
  echo "package.sh release: signing morvane.exe, the uninstaller and the installer"
}

# manifests OUT VERSION: the manifests for winget (OUT/winget/) and Scoop
# (OUT/scoop/) of the Windows files and SHA256SUMS in OUT.
manifests() {
  local forge=${MORVANE_FORGE:-}
  if [ -z "$forge" ]; then
    forge=https://forge.invalid/morvane
    echo "package.sh release: no MORVANE_FORGE given: the manifests point at the placeholder" \
         "$forge, which is no forge; the release workflow gives its own address"
  fi
  python3 packaging/windows/manifests.py "$1" "$1" "$2" "$forge" \
    "$(date -u -d "@$SOURCE_DATE_EPOCH" +%Y-%m-%d)"
}

case "${1:-deb}" in
  deb)
    prologue package.sh build-package package
    release_version .
    rm -rf build-package
    MORVANE_VERSION_SUFFIX=$suffix debian_package build-package "$version"
    ;;
  windows)
    prologue package.sh build-windows-package windows
    build_preset windows-package
    release_version .
    ls -l "build-windows-package/$(release_name . windows-zip)" \
          "build-windows-package/$(release_name . windows-installer)"
    ;;
  release)
    prologue package.sh build-release release
    release
    ;;
  site)
    prologue package.sh build-release
    zips=(build-release/morvane-*-web.zip)
    if [ ! -f "${zips[0]}" ]; then
      echo "package.sh site: no build-release/morvane-VERSION-web.zip: run scripts/package.sh release first" >&2
      exit 1
    fi
    rm -rf build-release/site
    python3 -c 'import sys, zipfile; zipfile.ZipFile(sys.argv[1]).extractall(sys.argv[2])' \
      "${zips[0]}" build-release/site.part
    mv build-release/site.part/* build-release/site
    rmdir build-release/site.part
    echo "package.sh site: the page of ${zips[0]} in build-release/site/"
    ;;
  *)
    echo "usage: scripts/package.sh [windows|release|site]" >&2
    exit 2
    ;;
esac
