#!/usr/bin/env bash
# The program starts into its main window, marks itself as running, runs beside a second
# instance, and ends by Exit or its close button without writing anything.
source "$(dirname "$0")/lib.sh"
start_screen
start_tray

start_app
wait_for_main_window
first_pid=$app_pid
lock=$XDG_RUNTIME_DIR/ZELVION_Ampelora.lock
flock -n -x "$lock" true && fail "the running instance is not visible by its name"

# A second start runs just like the first.
start_app
two_main_windows() { [ "$(main_windows --onlyvisible | wc -l)" -eq 2 ]; }
wait_until 20 two_main_windows || fail "the second instance did not show its window"

# Exit from the File menu ends the second instance.
second=$(main_windows --onlyvisible | tail -n 1)
xdotool windowactivate --sync "$second"
xdotool mousemove --window "$second" 15 10 click 1
sleep 0.5
xdotool key Down Return
wait_until 10 sh -c "! kill -0 $app_pid 2>/dev/null" || fail "Exit did not end the program"
wait "$app_pid" || fail "Exit ended the program with status $?"

# The close button ends the first; the marker goes with the last instance.
app_pid=$first_pid
close_main_window
flock -n -x "$lock" true || fail "the marker is still held after both instances ended"

[ ! -e "$program_dir/settings.ini" ] || fail "settings.ini was written without a change"
echo "startup: passed"
