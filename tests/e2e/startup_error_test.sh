#!/usr/bin/env bash
# A start-up step that fails shows its message in an error box, and the window still appears.
source "$(dirname "$0")/lib.sh"
start_screen

# Spoil the key of the program's version block in its copy, so it has none to read.
perl -0777 -pi -e 's/V\0S\0_\0V\0E\0R\0S\0I\0O\0N\0_\0I\0N\0F\0O\0/X\0S\0_\0V\0E\0R\0S\0I\0O\0N\0_\0I\0N\0F\0O\0/g' \
  "$program_dir/ampelora"
start_app
confirm_error_box "the error box about the missing version information"
wait_until 20 sh -c "xdotool search --onlyvisible --name '^ - \$' >/dev/null 2>&1" \
  || fail "the window did not appear after the error"
kill "$app_pid"
echo "startup error: passed"
