#!/usr/bin/env bash
# The tray icon's menu: "Pause Alerts for 1 Hour" holds the alerts back and, taken back, lets the
# one still due come at once; "Show" brings the window back; "Exit" ends the program. In a build
# without a server, feedback cannot be chosen.
source "$(dirname "$0")/lib.sh"
start_screen
start_tray
full_alert_due MinimizeToSystemTray=ON
start_app
wait_for_main_window
wait_until 20 sound_count_is 1 || fail "the full alert did not come"

# Opens the tray icon's menu and chooses its entry number $1 with the keyboard: Battery
# Details..., Show or Hide, Pause Alerts for 1 Hour, Exit.
choose_from_tray_menu() {
  click_tray_icon 3
  sleep 0.5
  import -window root "${TMPDIR:-/tmp}/ampelora-tray-menu.png" 2>/dev/null || true
  xdotool key $(printf 'Down %.0s' $(seq "$1")) Return
}

# Paused: a rise on mains, which alerts at once, stays silent.
xdotool windowminimize "$(visible_main_window)"
wait_until 10 eval '[ -n "$(tray_icon_window)" ]' || fail "the window did not go to the tray"
choose_from_tray_menu 3
fake set 96
sleep 3
sound_count_is 1 || fail "an alert came through the pause"

# Taken back while the full alert is still due: it comes now.
choose_from_tray_menu 3
wait_until 10 sound_count_is 2 || fail "the alert still due did not come when the pause was taken back"

# "Show" brings the window back; in a build without a server, Help > Send Feedback... does nothing.
choose_from_tray_menu 2
wait_for_main_window 10
if ! grep -q 'ServerHost = u"[^"]' "$AMPELORA_BUILD_DIR/base/include/base/serverconfig.h" 2>/dev/null; then
  xdotool windowactivate --sync "$(visible_main_window)" key alt+h f
  sleep 1
  [ -z "$(xdotool search --onlyvisible --name 'feedback' 2>/dev/null)" ] \
    || fail "a build without a server opened the feedback dialog"
fi

# "Exit" ends the program.
xdotool windowminimize "$(visible_main_window)"
wait_until 10 eval '[ -n "$(tray_icon_window)" ]' || fail "the window did not go to the tray again"
choose_from_tray_menu 4
wait_until 10 sh -c "! kill -0 $app_pid 2>/dev/null" || fail "Exit in the tray menu did not end the program"
wait "$app_pid" || fail "the program ended with status $?"
echo "tray: passed"
