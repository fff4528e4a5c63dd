#!/usr/bin/env bash
# Installs what is missing, builds Kinhaven (Release) and starts it. Arguments go to the application.
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
"$root/scripts/setup.sh"
"$root/scripts/build.sh" "$root/build" kinhaven kinhaven-cli
exec "$root/build/src/app/kinhaven" "$@"
