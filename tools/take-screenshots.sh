#!/usr/bin/env bash
# Takes the screenshots the package ships (the main window and a full alert) anew into
# resources/screenshots, from the program built in build/ (or $AMPELORA_BUILD_DIR), as the
# end-to-end alerts test shows them.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=${AMPELORA_BUILD_DIR:-$root/build}
AMPELORA_EXE=$build/ampelora AMPELORA_SCREENSHOTS=$root/resources/screenshots \
  bash "$root/tests/e2e/alerts_test.sh"
