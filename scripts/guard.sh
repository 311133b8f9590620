# Sourced by the scripts that build into the tree. A build run as root through
# sudo would leave root-owned folders that the user's own later runs cannot
# write, so those scripts refuse it, and say so in one line.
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
