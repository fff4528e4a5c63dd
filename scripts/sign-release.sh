#!/usr/bin/env bash
# Signs a release package with minisign and writes the release manifest the updater reads.
#   scripts/sign-release.sh PACKAGE VERSION URL [NOTES_FILE] > latest.json
# PACKAGE is the file cpack made (build/packages/Kinhaven-<version>-Linux.tar.gz), URL the address
# it will be downloaded from, NOTES_FILE the release notes (plain text). The secret key is read from
# $KH_SIGNING_KEY (default ~/.minisign/kinhaven.key); minisign asks for its password. The signature
# is written beside the package as PACKAGE.minisig. PLATFORM (default linux-x86_64) names the entry.
set -euo pipefail
if [ $# -lt 3 ]; then
  sed -n '2,8p' "$0" | sed 's/^# \{0,1\}//' >&2
  exit 2
fi
package="$1"; version="$2"; url="$3"; notes_file="${4:-}"
key="${KH_SIGNING_KEY:-$HOME/.minisign/kinhaven.key}"
platform="${PLATFORM:-linux-x86_64}"
[ -f "$package" ] || { echo "no such package: $package" >&2; exit 1; }
[ -f "$key" ] || { echo "no signing key at $key (set KH_SIGNING_KEY)" >&2; exit 1; }

minisign -S -s "$key" -m "$package" -x "$package.minisig" \
  -t "kinhaven $version $(basename "$package")" >&2

json_text() { # the text of stdin as a JSON string
  printf '"'
  sed -e 's/\\/\\\\/g' -e 's/"/\\"/g' -e 's/\t/\\t/g' -e 's/\r//g' | awk 'NR > 1 { printf "\\n" } { printf "%s", $0 }'
  printf '"'
}

size=$(stat -c %s "$package")
signature=$(base64 -w0 "$package.minisig")
notes='""'
[ -n "$notes_file" ] && notes=$(json_text < "$notes_file")
printf '{\n  "version": %s,\n  "notes": %s,\n  "platforms": {\n    %s: {\n      "url": %s,\n      "size": %s,\n      "signature": "%s"\n    }\n  }\n}\n' \
  "$(printf %s "$version" | json_text)" "$notes" "$(printf %s "$platform" | json_text)" \
  "$(printf %s "$url" | json_text)" "$size" "$signature"
