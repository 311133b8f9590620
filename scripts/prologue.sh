# shellcheck shell=bash
# Sourced by every command script (run, test, web, package, screenshot) right
# after its shell options, as
#   source "$(dirname "$0")/prologue.sh"
#   prologue NAME FOLDER [SETUP]
# which moves to the tree's top folder, refuses a tree that the command would
# leave unwritable (guard_tree NAME FOLDER: FOLDER is the build folder it writes,
# or "" for a command that writes none), and, with SETUP, installs the Debian
# packages of that list (scripts/setup.sh SETUP).
prologue() {
  cd "$(dirname "${BASH_SOURCE[0]}")/.." || exit 1
  guard_tree "$1" ${2:+"$2"}
  [ $# -lt 3 ] || scripts/setup.sh "$3"
}

# A build run as root through sudo would leave root-owned folders that the
# user's own later runs cannot write, so the commands refuse it, and say so in
# one line.
#   guard_tree NAME FOLDER...   exits 1 if started through sudo on a tree that
#                               is not root's, or if a FOLDER (or, where it does
#                               not exist yet, the tree) cannot be written
guard_tree() {
  local name=$1 folder where
  shift
  local advice="run it as yourself; it asks for sudo only to install packages"
  if [ "$(id -u)" -eq 0 ] && [ -n "${SUDO_USER:-}" ] && [ "$(stat -c %u .)" -ne 0 ]; then
    echo "$name: started through sudo on $(stat -c %U .)'s tree: $advice" >&2
    exit 1
  fi
  for folder in "$@"; do
    where=$folder
    [ -e "$folder" ] || where=.
    [ -e "$folder/CMakeCache.txt" ] && [ -w "$folder" ] && where=$folder/CMakeCache.txt
    if [ ! -w "$where" ]; then
      echo "$name: $where is not writable by $(id -un) (owner: $(stat -c %U "$where"));" \
           "if an earlier run through sudo left it, remove $folder with sudo rm -rf $folder;" \
           "$advice" >&2
      exit 1
    fi
  done
}

# build_preset PRESET: configures (quietly) and builds the CMake preset PRESET.
build_preset() {
  cmake --preset "$1" >/dev/null
  cmake --build --preset "$1"
}
