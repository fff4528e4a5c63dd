#!/usr/bin/env bash
# Checks the include rules of the application's layers: core includes no app code; in src/app,
# context and ui include nothing from the frame, the shell or a view; a view includes no other
# view's folder, the frame or the shell; the frame includes no shell file.
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
cd "$root/src"
views="home tree records settings"
status=0
report() { echo "layer rule broken: $1"; status=1; }
check() { # folder, forbidden include prefixes...
  local folder="$1"; shift
  [ -d "$folder" ] || return 0
  for prefix in "$@"; do
    while IFS= read -r hit; do report "$hit"; done < <(grep -rn "#include \"$prefix" "$folder" || true)
  done
}
check core app/ render/
check render app/
check app/context app/ui/ app/frame/ app/shell/ $(for v in $views; do echo "app/$v/"; done)
check app/ui app/frame/ app/shell/ $(for v in $views; do echo "app/$v/"; done)
check app/frame app/shell/
for v in $views; do
  check "app/$v" app/frame/ app/shell/ $(for o in $views; do [ "$o" = "$v" ] || echo "app/$o/"; done)
done
exit $status
