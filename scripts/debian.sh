#!/usr/bin/env bash
# The Debian package built as Debian builds it: the source package (the tree's
# debian/ over the upstream tarball) and its binary packages, by dpkg-buildpackage in a
# clean Debian 12 chroot that holds only build-essential and the Build-Depends,
# as a user of the chroot's own and without a network; the tests that need no
# display run in the build (dh_auto_test).
# Usage: scripts/debian.sh ORIG_TARBALL OUT_DIR
#   ORIG_TARBALL  morvane_VERSION.orig.tar.xz, which scripts/package.sh makes
#   OUT_DIR       receives the .dsc, the Debian tarball, the .deb and its debug
#                 symbols' package, the .buildinfo and the .changes
# The chroots are kept in MORVANE_CHROOTS (build-chroot/ at the tree's top by
# default): a base made once by `debootstrap --variant=buildd` (build-essential)
# from MORVANE_DEBIAN_MIRROR (Debian's own by default), brought up to date with
# bookworm-updates and bookworm-security; and a copy of the base for each set of
# Build-Depends, with them installed, made once: a change of the Build-Depends
# makes a new copy, so a package they no longer name is gone. The packages
# downloaded are kept there too, for the next copy. SOURCE_DATE_EPOCH,
# DEB_BUILD_OPTIONS, DEB_BUILD_PROFILES and MORVANE_VERSION_SUFFIX are passed
# into the build where set. Needs root (debootstrap, chroot, mounts); run by
# another user, it runs itself through sudo and gives that user the files made.
set -euo pipefail
if [ $# -ne 2 ] || [ ! -f "$1" ]; then
  echo "usage: scripts/debian.sh ORIG_TARBALL OUT_DIR" >&2
  exit 2
fi
top=$(cd "$(dirname "$0")/.." && pwd)
chroots=$(realpath -m "${MORVANE_CHROOTS:-$top/build-chroot}")
orig=$(realpath "$1")
mkdir -p "$2"
out=$(realpath "$2")
if [ "$(id -u)" -ne 0 ]; then
  echo "debian.sh: the chroot needs root: asking sudo"
  exec sudo --preserve-env=SOURCE_DATE_EPOCH,DEB_BUILD_OPTIONS,DEB_BUILD_PROFILES,MORVANE_VERSION_SUFFIX,MORVANE_DEBIAN_MIRROR \
    env MORVANE_CHROOTS="$chroots" MORVANE_OWNER="$(id -u):$(id -g)" bash "$0" "$orig" "$out"
fi
mirror=${MORVANE_DEBIAN_MIRROR:-http://deb.debian.org}
suite=bookworm
mkdir -p "$chroots/debs/partial"
exec 9>"$chroots/lock"
flock 9
# What a killed run left mounted: no other run holds the lock now.
awk -v chroots="$chroots/" 'index($2, chroots) == 1 { print $2 }' /proc/self/mounts | sort -r |
  while read -r stale; do umount "$stale"; done

mounted=()
unmount_all() {
  local i
  for ((i = ${#mounted[@]} - 1; i >= 0; i--)); do umount "${mounted[$i]}" || true; done
  mounted=()
}
trap unmount_all EXIT
# Mounts what a build and apt want in the chroot ROOT: /proc, /dev and the
# shared folder of downloaded packages.
mount_chroot() {
  if ! mount -t proc proc "$1/proc"; then
    echo "debian.sh: cannot mount /proc in the chroot: the build needs root that may mount" \
         "(in a container, a privileged one)" >&2
    exit 1
  fi
  mounted+=("$1/proc")
  mount --bind /dev "$1/dev" && mounted+=("$1/dev")
  mount --bind "$chroots/debs" "$1/var/cache/apt/archives" && mounted+=("$1/var/cache/apt/archives")
}
in_chroot() {
  local root=$1
  shift
  chroot "$root" env -i PATH=/usr/sbin:/usr/bin:/sbin:/bin LC_ALL=C.UTF-8 \
    DEBIAN_FRONTEND=noninteractive "$@"
}

# The base: build-essential and what debootstrap's buildd variant brings.
make_base() {
  local part=$chroots/base.part
  # Never into a mount that a killed run left (its /dev is the machine's).
  rm -rf --one-file-system "$part"
  echo "debian.sh: debootstrap --variant=buildd $suite from $mirror/debian into $chroots/base"
  debootstrap --variant=buildd "$suite" "$part" "$mirror/debian" > "$chroots/debootstrap.log" 2>&1 ||
    { tail -n 20 "$chroots/debootstrap.log"; echo "debian.sh: debootstrap failed" >&2; exit 1; }
  cat > "$part/etc/apt/sources.list" <<EOF
deb $mirror/debian $suite main
deb $mirror/debian $suite-updates main
deb $mirror/debian-security $suite-security main
EOF
  # No recommends, as Debian's build daemons install build dependencies.
  printf 'APT::Install-Recommends "false";\n' > "$part/etc/apt/apt.conf.d/90norecommends"
  cp /etc/resolv.conf "$part/etc/resolv.conf"
  mount_chroot "$part"
  in_chroot "$part" apt-get -q update
  in_chroot "$part" apt-get -q -y dist-upgrade
  in_chroot "$part" apt-get -q clean
  unmount_all
  in_chroot "$part" useradd --create-home --home-dir /home/builder --user-group builder
  date -u +%s > "$part/made"
  mv "$part" "$chroots/base"
}

# The base with the Build-Depends of debian/ (for DEB_BUILD_PROFILES) installed,
# in the folder it sets root to. Run in this shell, not a subshell, so that its
# mounts are this shell's to undo.
build_chroot() {
  local key part
  key=$( (cat "$chroots/base/made"; echo "${DEB_BUILD_PROFILES:-}"
          awk '/^Build-Depends/ { on = 1; print; next } on && /^[ \t]/ { print; next } { on = 0 }' \
            "$top/debian/control") | sha256sum | cut -c1-16)
  root=$chroots/build-$key
  if [ ! -e "$root/made" ]; then
    part=$root.part
    rm -rf --one-file-system "$part" "$chroots"/build-*
    echo "debian.sh: a chroot with the Build-Depends, $root"
    cp -a "$chroots/base" "$part"
    mkdir -p "$part/build"
    cp -a "$top/debian" "$part/build/"
    mount_chroot "$part"
    in_chroot "$part" apt-get -q update
    in_chroot "$part" apt-get -q -y ${DEB_BUILD_PROFILES:+-P "${DEB_BUILD_PROFILES// /,}"} \
      build-dep /build
    unmount_all
    rm -rf "$part/build"
    date -u +%s > "$part/made"
    mv "$part" "$root"
  fi
}

[ -e "$chroots/base/made" ] || make_base
build_chroot

rm -rf --one-file-system "$root/build" "$root/tmp" && mkdir -m 1777 "$root/tmp"
mkdir "$root/build"
cp "$orig" "$root/build/"
builder=$(in_chroot "$root" id -u builder):$(in_chroot "$root" id -g builder)
chown "$builder" "$root/build" "$root/build/${orig##*/}"
chroot --userspec="$builder" "$root" tar -xf "/build/${orig##*/}" -C /build
tree=$(cd "$root/build" && echo morvane-*/)
cp -r "$top/debian" "$root/build/$tree"
# The Debian tarball holds debian/ as the modes say, not the checkout's umask.
chmod -R u+w,go-w,a+rX "$root/build/$tree/debian"
chown -R "$builder" "$root/build/$tree/debian"
mount_chroot "$root"
passed=(HOME=/home/builder USER=builder LOGNAME=builder
        "DEB_BUILD_OPTIONS=parallel=$(nproc)${DEB_BUILD_OPTIONS:+ $DEB_BUILD_OPTIONS}")
for name in SOURCE_DATE_EPOCH DEB_BUILD_PROFILES MORVANE_VERSION_SUFFIX; do
  [ -z "${!name+set}" ] || passed+=("$name=${!name}")
done
echo "debian.sh: dpkg-buildpackage in $root, as builder, without a network"
# The build sees the network namespace's loopback alone, down.
unshare --net chroot --userspec="$builder" "$root" env -i \
  PATH=/usr/bin:/bin LC_ALL=C.UTF-8 "${passed[@]}" \
  sh -c 'umask 022 && cd /build/morvane-* && dpkg-buildpackage -us -uc -sa'
unmount_all
(cd "$root/build" && cp -- *.dsc *.debian.tar.* *.deb *.buildinfo *.changes "$out/")
[ -z "${MORVANE_OWNER:-}" ] || chown "$MORVANE_OWNER" "$out" "$out"/*
echo "debian.sh: in $out/:"
(cd "$out" && ls -l)
