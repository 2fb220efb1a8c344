#!/usr/bin/env bash
# The "/auto" switch: about 100 ms after the first show the window goes to the tray or the
# taskbar when "Auto Minimize at Startup" is on; otherwise it stays. Minimising follows
# "Minimize to System Tray", and a desktop without a tray gets the taskbar instead.
source "$(dirname "$0")/lib.sh"
start_screen
start_tray

# settings | arguments | expected state after start-up
cases=(
  "MinimizeStartup=ON MinimizeToSystemTray=ON|/AUTO|tray"
  "MinimizeStartup=ON MinimizeToSystemTray=ON|/auto|tray"
  "MinimizeStartup=ON MinimizeToSystemTray=OFF|/Auto|taskbar"
  "MinimizeStartup=OFF MinimizeToSystemTray=ON|/auto|shown"
  "MinimizeStartup=ON MinimizeToSystemTray=ON|other /auto|shown"
  "MinimizeStartup=ON MinimizeToSystemTray=ON|-reverse /auto|shown"
  "MinimizeStartup=ON MinimizeToSystemTray=ON||shown"
)

window_state_is() {
  case $1 in
    tray) [ -z "$(visible_main_window)" ] && [ -n "$(tray_icon_window)" ] ;;
    taskbar) [ "$(main_window_state)" = Iconic ] && [ -z "$(tray_icon_window)" ] ;;
    shown) [ -n "$(visible_main_window)" ] && [ "$(main_window_state)" = Normal ] ;;
  esac
}

for case in "${cases[@]}"; do
  IFS='|' read -r settings arguments expected <<<"$case"
  # shellcheck disable=SC2086
  settings_file $settings >"$program_dir/settings.ini"
  # shellcheck disable=SC2086
  start_app $arguments
  wait_for_main_window_created
  sleep 1.5
  window_state_is "$expected" || fail "$case: not $expected"
  if [ "$expected" = tray ]; then
    click_tray_icon
    wait_until 10 window_state_is shown || fail "$case: a click on the tray icon did not restore the window"
    [ -z "$(tray_icon_window)" ] || fail "$case: the tray icon stayed after restoring"
    # Minimised again: back to the tray; the switch itself never runs a second time.
    xdotool windowminimize "$(visible_main_window)"
    wait_until 10 window_state_is tray || fail "$case: minimising did not go to the tray"
    click_tray_icon
    wait_until 10 window_state_is shown || fail "$case: the second restore failed"
  fi
  close_main_window
done

# Without a tray host the window must stay reachable: minimising goes to the taskbar; once a
# tray appears, the window minimised for want of one goes there, and minimising goes to the tray
# again.
kill "$tray_pid"
wait_until 10 sh -c '! xdotool search --class trayer >/dev/null 2>&1' || fail "the tray host did not end"
settings_file MinimizeToSystemTray=ON >"$program_dir/settings.ini"
start_app
wait_for_main_window
sleep 0.5
xdotool windowminimize "$(visible_main_window)"
wait_until 10 window_state_is taskbar || fail "without a tray the window did not go to the taskbar"
start_tray
wait_until 10 window_state_is tray || fail "the window stayed in the taskbar when a tray came"
click_tray_icon
wait_until 10 window_state_is shown || fail "the window did not come back from the tray that came"
id=$(visible_main_window)
xdotool windowminimize "$id"
wait_until 10 window_state_is tray || fail "with a tray again, minimising did not go to the tray"
click_tray_icon
wait_until 10 window_state_is shown || fail "the restore from the late tray failed"
close_main_window
echo "autostart switch: passed"
