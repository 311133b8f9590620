# shellcheck shell=bash
# Sourced by the release command and its test: what a release is named by.
#   release_version SOURCE_DIR   sets version (the project's) and suffix
#                                (+gHASH off a vVERSION tag, else empty), by
#                                cmake/version.cmake's rule, as the builds say it
#   release_name SOURCE_DIR KEY  prints the name of the release's file KEY
#                                (packaging/downloads.txt) for $version
#   release_files SOURCE_DIR     prints the four downloads' names, one a line
release_version() {
  local said
  said=$(cmake -P "$1/cmake/version.cmake") || return 1
  version=$(sed -n 1p <<<"$said")
  # shellcheck disable=SC2034  # for the caller
  suffix=$(sed -n 2p <<<"$said")
  [ -n "$version" ]
}

release_name() {
  local template
  template=$(awk -v key="$2" '$1 == key { print $2 }' "$1/packaging/downloads.txt")
  if [ -z "$template" ]; then
    echo "names.sh: no file '$2' in $1/packaging/downloads.txt" >&2
    return 1
  fi
  template=${template//VERSION/$version}
  if [[ $template == *ARCH* ]]; then
    template=${template//ARCH/$(dpkg --print-architecture)}
  fi
  echo "$template"
}

release_files() {
  local key
  for key in windows-zip windows-installer deb web-zip; do
    release_name "$1" "$key" || return 1
  done
}
