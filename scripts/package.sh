#!/usr/bin/env bash
# The package command: sets up, builds and makes a release.
#   scripts/package.sh            the Debian package: preset "package", into
#                                 build-package/morvane_VERSION_ARCH.deb
#   scripts/package.sh windows    the Windows release: preset "windows-package"
#                                 (MinGW-w64, NSIS), into build-windows-package/:
#                                 morvane-VERSION-windows-x64.zip and
#                                 morvane-VERSION-windows-x64-setup.exe
#   scripts/package.sh release    every download of a release, made anew into
#                                 build-release/ (see release below)
#   scripts/package.sh site       the release's page, its web zip's contents,
#                                 unpacked into build-release/site/ to publish
set -euo pipefail
source "$(dirname "$0")/prologue.sh"
# What a package holds takes the permissions packages want (rwxr-xr-x folders,
# rw-r--r-- files) whatever the user's umask: CPack makes the .deb's parent
# folders (./usr/, ./usr/share/ ...) and its members with the umask's.
umask 022

# The release: the Debian package, the Windows zip and installer and the page's
# zip, each built from nothing in a folder of build-release/, the four files and
# SHA256SUMS over them at its top. The same commit gives the same bytes in any
# folder, at any time, under any umask, time zone and locale: the time is the
# commit's (SOURCE_DATE_EPOCH), the builds keep no path and no time stamp
# (MORVANE_REPRODUCIBLE), the archives are dated and ordered alike, and this
# command fixes the rest of the environment it runs the builds in.
# SOURCE_DATE_EPOCH and MORVANE_VERSION_SUFFIX (see cmake/version.cmake), where
# set, stand for what git would say (a tree without git needs both).
release() {
  local version out=build-release suffix tag
  version=$(sed -n -E 's/^project\(Morvane VERSION ([0-9.]+) .*/\1/p' CMakeLists.txt)
  if [ -z "${SOURCE_DATE_EPOCH:-}" ] || [ -z "${MORVANE_VERSION_SUFFIX+set}" ]; then
    if ! git rev-parse --verify -q HEAD >/dev/null 2>&1; then
      echo "package.sh release: no git commit here to date and name the release by;" \
           "set SOURCE_DATE_EPOCH and MORVANE_VERSION_SUFFIX" >&2
      exit 1
    fi
  fi
  SOURCE_DATE_EPOCH=${SOURCE_DATE_EPOCH:-$(git log -1 --format=%ct)}
  if [ -n "${MORVANE_VERSION_SUFFIX+set}" ]; then
    suffix=$MORVANE_VERSION_SUFFIX
  else
    tag=$(git tag --points-at HEAD --list "v$version")
    suffix=
    [ -n "$tag" ] || suffix=+g$(git rev-parse --short=7 HEAD)
  fi
  export SOURCE_DATE_EPOCH TZ=UTC LC_ALL=C.UTF-8
  echo "package.sh release: Morvane $version$suffix, dated $(date -d "@$SOURCE_DATE_EPOCH" -u '+%Y-%m-%d %H:%M:%S UTC')"
  rm -rf "$out"
  local configure=(-DMORVANE_REPRODUCIBLE=ON "-DMORVANE_VERSION_SUFFIX=$suffix")

  # The package's program is stripped, so it is built without the debug
  # information that would only change its build ID: that information follows
  # the system headers line for line, and a Debian point release of them (a
  # newer libc6-dev) would give another .deb from the same code.
  cmake --preset package -B "$out/deb" "${configure[@]}" \
    "-DCMAKE_CXX_FLAGS_RELWITHDEBINFO=-O2 -DNDEBUG" >/dev/null
  cmake --build "$out/deb"
  (cd "$out/deb" && cpack -G DEB >/dev/null)
  cp "$out/deb/morvane_${version}_amd64.deb" "$out/"

  cmake --preset windows-package -B "$out/windows" "${configure[@]}" >/dev/null
  cmake --build "$out/windows" --target morvane_windows_release
  cp "$out/windows/morvane-$version-windows-x64.zip" \
     "$out/windows/morvane-$version-windows-x64-setup.exe" "$out/"

  # What the preset sets for its own build: Debian's Emscripten finds its modules there.
  export NODE_PATH=/usr/share/nodejs
  cmake --preset web -B "$out/web" "${configure[@]}" >/dev/null
  cmake --build "$out/web"
  local site=morvane-$version-web
  mkdir "$out/$site"
  cp -p "$out"/web/page/* "$out/$site/"
  sed "s/@MORVANE_VERSION@/$version$suffix/" packaging/web/README.txt > "$out/$site/README.txt"
  cp LICENSE "$out/$site/LICENSE.txt"
  python3 packaging/zip.py "$out/$site.zip" "$out" "$site"

  local files=(morvane-"$version"-windows-x64.zip morvane-"$version"-windows-x64-setup.exe
               morvane_"$version"_amd64.deb "$site.zip")
  (cd "$out" && sha256sum "${files[@]}" > SHA256SUMS)
  echo "package.sh release: in $out/:"
  (cd "$out" && ls -l "${files[@]}" SHA256SUMS && cat SHA256SUMS)
}

case "${1:-deb}" in
  deb)
    prologue package.sh build-package package
    build_preset package
    cpack --preset package
    ;;
  windows)
    prologue package.sh build-windows-package windows
    build_preset windows-package
    ls -l build-windows-package/morvane-*-windows-x64.zip \
          build-windows-package/morvane-*-windows-x64-setup.exe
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
