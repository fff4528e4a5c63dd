#!/usr/bin/env bash
# Configures and builds into a build folder. Used by run.sh and test.sh.
#   scripts/build.sh BUILD_DIR [TARGET...] [-- CMAKE_OPTIONS...]
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
build="$1"; shift
targets=(); cmake_opts=()
while [ $# -gt 0 ]; do
  if [ "$1" = "--" ]; then shift; cmake_opts=("$@"); break; fi
  targets+=("$1"); shift
done
export CCACHE_DIR="${CCACHE_DIR:-$HOME/.cache/ccache}"
if [ ! -f "$build/build.ninja" ] || [ ${#cmake_opts[@]} -gt 0 ]; then
  cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release "${cmake_opts[@]}"
fi
cmake --build "$build" -j2 ${targets[@]+--target "${targets[@]}"}
