#!/usr/bin/env bash
# The animations' tests that need a real X screen with a window manager.
source "$(dirname "$0")/../e2e/screen.sh"

: "${AMPELORA_WINDOWSLIDE_TEST:?the path of the windowslide_screen_test program}"

start_screen
QT_QPA_PLATFORM=xcb "$AMPELORA_WINDOWSLIDE_TEST"
