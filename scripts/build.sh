#!/usr/bin/env bash
# Configures and builds into build/ (or $AMPELORA_BUILD_DIR); extra arguments go to CMake.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=${AMPELORA_BUILD_DIR:-$root/build}
# Ninja starts building at once, where make first walks a makefile of every target.
cache=$build/CMakeCache.txt
if [ -f "$cache" ] && ! grep -qx 'CMAKE_GENERATOR:INTERNAL=Ninja' "$cache"; then
  # A folder made by another generator is configured afresh; CMake would refuse it.
  rm -rf "$cache" "$build/CMakeFiles"
fi
cmake -G Ninja -S "$root" -B "$build" -DAMPELORA_WERROR=ON "$@"
# AMPELORA_BUILD_TARGET builds one target (and what it needs) instead of all.
cmake --build "$build" -j"$(nproc)" ${AMPELORA_BUILD_TARGET:+--target "$AMPELORA_BUILD_TARGET"}
