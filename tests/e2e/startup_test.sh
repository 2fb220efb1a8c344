#!/usr/bin/env bash
# The program starts into its main window, marks itself as running, and ends by Exit or its close
# button without writing anything.
source "$(dirname "$0")/lib.sh"
start_screen
start_tray

start_app
wait_for_main_window
lock=$XDG_RUNTIME_DIR/ZELVION_Ampelora.lock
flock -n -x "$lock" true && fail "the running instance is not visible by its name"

# Exit from the File menu (below Battery Details...) ends the program, and the marker goes with it.
main=$(visible_main_window)
xdotool windowactivate --sync "$main"
xdotool mousemove --window "$main" 15 10 click 1
sleep 0.5
xdotool key Down Down Return
wait_until 10 sh -c "! kill -0 $app_pid 2>/dev/null" || fail "Exit did not end the program"
wait "$app_pid" || fail "Exit ended the program with status $?"
flock -n -x "$lock" true || fail "the marker is still held after the program ended"

# So does its close button.
start_app
wait_for_main_window
close_main_window

[ ! -e "$program_dir/settings.ini" ] || fail "settings.ini was written without a change"
echo "startup: passed"
