#!/usr/bin/env bash
# "Exit" and the close button end the program at once whatever it shows: alerts on screen with
# their sounds playing, or the window hidden in the tray.
source "$(dirname "$0")/lib.sh"
start_screen
start_tray
# Plugged in above the full level: the full alert comes at start-up, with its sound.
full_alert_due MinimizeToSystemTray=ON

alert_shown() { [ -n "$(alert_windows)" ]; }

ended() { ! kill -0 "$app_pid" 2>/dev/null; }

expect_end() {
  wait_until 10 ended || fail "$1: the program did not end"
  wait "$app_pid" || fail "$1: the program ended with status $?"
}

# Exit from the File menu while the alert is on screen.
start_app
wait_for_main_window
wait_until 10 alert_shown || fail "no alert at start-up"
main=$(visible_main_window)
xdotool windowactivate --sync "$main"
xdotool mousemove --window "$main" 15 10 click 1
sleep 0.5
xdotool key Down Down Return
expect_end "Exit with an alert on screen"

# The close button while the alert is on screen.
start_app
wait_for_main_window
wait_until 10 alert_shown || fail "no alert at start-up"
xdotool windowactivate --sync "$(visible_main_window)" key --clearmodifiers alt+F4
expect_end "the close button with an alert on screen"

# Sent to the tray while the alert shows, brought back, and closed.
start_app
wait_for_main_window
wait_until 10 alert_shown || fail "no alert at start-up"
xdotool windowminimize "$(visible_main_window)"
in_tray() { [ -n "$(tray_icon_window)" ]; }
wait_until 10 in_tray || fail "the window did not go to the tray"
click_tray_icon
wait_for_main_window 10
close_main_window
echo "exit: passed"
