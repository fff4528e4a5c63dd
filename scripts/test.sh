#!/usr/bin/env bash
# Installs what is missing, builds everything and runs every test headless.
#   scripts/test.sh               Release build in build/
#   scripts/test.sh --sanitize    AddressSanitizer + UndefinedBehaviorSanitizer build in build-asan/
# Extra arguments after the option go to ctest (for example -R Registry).
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
build="$root/build"; opts=()
if [ "${1:-}" = "--sanitize" ]; then
  shift
  build="$root/build-asan"
  opts=(-DKH_SANITIZE=ON -DCMAKE_BUILD_TYPE=RelWithDebInfo)
  export ASAN_OPTIONS="detect_leaks=0:abort_on_error=1"
  export UBSAN_OPTIONS="print_stacktrace=1:halt_on_error=1"
fi
"$root/scripts/setup.sh"
if [ ${#opts[@]} -gt 0 ]; then
  "$root/scripts/build.sh" "$build" -- "${opts[@]}"
else
  "$root/scripts/build.sh" "$build"
fi
export QT_QPA_PLATFORM=offscreen
cd "$build"
ctest --output-on-failure -j2 --timeout 600 "$@"
