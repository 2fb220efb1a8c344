#!/usr/bin/env bash
# Configures and builds into build/ (or $AMPELORA_BUILD_DIR).
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=${AMPELORA_BUILD_DIR:-$root/build}
cmake -S "$root" -B "$build" -DAMPELORA_WERROR=ON "$@"
cmake --build "$build" -j"$(nproc)"
