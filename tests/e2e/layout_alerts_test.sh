#!/usr/bin/env bash
# The alerts on a battery whose driver tells its energy now beside its charge when full, and no
# capacity (the layout energy-now-charge-full of tools/power-supply-layouts): the low alert at the
# lower level and the critical level's countdown below it come as on any battery. Alerts go to a
# notification service's stand-in, whose log names each; logind's stand-in would suspend.
source "$(dirname "$0")/lib.sh"
source "$(dirname "$0")/buses.sh"
start_screen

start_bus system
start_mock system "$work/logind.log" logind
start_mock session "$work/notify.log" notification_daemon
calls() { sed -n "s/^[0-9.]* \($2\)/\1/p" "$work/$1.log"; }
call_count() { calls "$1" "$2" | wc -l; }

# 75 % of 46 Wh (4 Ah at 11.5 V), unplugged, drawing 9.2 W.
fake layout energy-now-charge-full
# An attribute written as the demo script writes it: a new file renamed over the old.
put() {
  printf '%s\n' "$2" >"$work/attribute"
  mv "$work/attribute" "$AMPELORA_POWER_SUPPLY_ROOT/$1"
}
# The energy now at a percentage of full.
energy() { put BAT0/energy_now "$(($1 * 460000))"; }
settings_file AlertLow=ON AlertLowPercent=20 CriticalAction=Suspend DesktopNotifications=ON \
  >"$program_dir/settings.ini"
export DBUS_SYSTEM_BUS_ADDRESS
DBUS_SYSTEM_BUS_ADDRESS=$(bus_address system)
start_app
wait_for_main_window
sleep 2
[ "$(call_count notify 'Notify .*"Low Battery"')" -eq 0 ] || fail "a low alert at 75 %"

energy 20
wait_until 10 eval '[ "$(call_count notify "Notify .*\"Low Battery\"")" -eq 1 ]' \
  || fail "no low alert at 20 %: $(cat "$work/notify.log")"

energy 4
wait_until 10 eval '[ "$(call_count notify "Notify \"Ampelora\" 0 .*\"Critical Battery\"")" -eq 1 ]' \
  || fail "no countdown at 4 %: $(cat "$work/notify.log")"
calls notify 'Notify .*"Critical Battery".*' | grep -q '"Suspending in 60 s — plug in to cancel"' \
  || fail "the countdown does not tell its action: $(calls notify 'Notify .*Critical Battery.*')"
wait_until 10 eval '[ "$(call_count notify "Notify .*\"Low Battery\"")" -eq 2 ]' \
  || fail "no low alert at 4 %: $(cat "$work/notify.log")"

# Plugged in: the countdown ends, and nothing is asked of logind.
put AC/online 1
put BAT0/status Charging
wait_until 10 eval '[ "$(call_count notify "CloseNotification")" -ge 1 ]' \
  || fail "plugging in did not end the countdown: $(cat "$work/notify.log")"
[ "$(call_count logind "Suspend ")" -eq 0 ] || fail "suspended after plugging in"

close_main_window
echo "layout alerts: passed"
