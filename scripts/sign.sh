#!/usr/bin/env bash
# Signs a Windows program in place with Authenticode (Debian's osslsigncode),
# SHA-256, with an RFC 3161 time stamp, so that the signature outlives the
# certificate's term:
#   scripts/sign.sh FILE
# from the environment:
#   MORVANE_SIGN_PKCS12    the code-signing certificate and its key (PKCS#12 file)
#   MORVANE_SIGN_PASSWORD  its password (may be empty)
#   MORVANE_TIMESTAMP_URL  the time-stamping authority's address (RFC 3161)
# The release command calls it, through the Windows build (MORVANE_SIGN), for
# morvane.exe, the uninstaller and the installer when it is given a certificate.
set -euo pipefail
file=${1:?usage: scripts/sign.sh FILE}
for variable in MORVANE_SIGN_PKCS12 MORVANE_TIMESTAMP_URL; do
  if [ -z "${!variable:-}" ]; then
    echo "sign.sh: $variable is not set: $file cannot be signed" >&2
    exit 1
  fi
done
work=$(mktemp -d "${TMPDIR:-/tmp}/morvane-sign-XXXXXX")
trap 'rm -rf "$work"' EXIT
# The password in a file of the user's alone, never on a command line.
(umask 077 && printf '%s' "${MORVANE_SIGN_PASSWORD:-}" > "$work/password")
osslsigncode sign -pkcs12 "$MORVANE_SIGN_PKCS12" -readpass "$work/password" -h sha256 \
  -n Morvane -ts "$MORVANE_TIMESTAMP_URL" -in "$file" -out "$work/signed" >"$work/log" 2>&1 || {
  echo "sign.sh: osslsigncode could not sign $file:" >&2
  cat "$work/log" >&2
  exit 1
}
cat "$work/signed" > "$file"
