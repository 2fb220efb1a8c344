#!/usr/bin/env bash
# A tray that comes after the program, as a panel still starting at login: started to the tray
# ("/auto" with "Auto Minimize at Startup" and "Minimize to System Tray") with no tray yet, the
# window waits minimised in the taskbar, and goes to the tray once the tray host is up.
source "$(dirname "$0")/lib.sh"
start_screen

fake init
settings_file MinimizeStartup=ON MinimizeToSystemTray=ON >"$program_dir/settings.ini"
start_app /auto
wait_until 20 eval '[ -n "$(any_main_window)" ]' || fail "no main window"
in_client_list() { xprop -root _NET_CLIENT_LIST | grep -qi "$(printf '%#x' "$(any_main_window)")"; }
wait_until 10 in_client_list || fail "the window is not in the taskbar while there is no tray"
wait_until 10 eval '[ -z "$(visible_main_window)" ]' || fail "the window is on screen, not minimised"
sleep 3

start_tray
wait_until 10 eval '[ -n "$(tray_icon_window)" ]' || fail "the program did not go to the tray that came"
wait_until 5 eval '! in_client_list' || fail "the window stayed in the taskbar"
echo "late tray: passed"
