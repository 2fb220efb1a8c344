#!/usr/bin/env bash
# The action at the critical level through the real program, with logind's stand-in on a system
# bus of the test's own. Two machines run side by side, each with its program, battery and
# logind, so that their two real 60-second countdowns overlap:
# - machine A shows its alerts in windows, and its logind suspends: nothing on mains or on an
#   unknown charge; the countdown at 4 % on battery, cancelled by plugging in; run out, Suspend is
#   asked for once; a waking at the same level does not start it again; and a waking reads the
#   batteries at once.
# - machine B sends its alerts to a notification service, and its logind says "no": the countdown
#   as one notification with a Cancel action, then the refusal, and Suspend never asked for; a
#   SIGTERM during a countdown takes its notification off and ends the program cleanly.
source "$(dirname "$0")/lib.sh"
source "$(dirname "$0")/buses.sh"
start_screen
start_tray

start_bus system-a
start_bus system-b
start_mock system-a "$work/logind-a.log" logind
start_mock system-b "$work/logind-b.log" logind '{"CanSuspend": "no"}'
start_mock session "$work/notify.log" notification_daemon

# What the stand-ins were asked or sent, one line each: 'Suspend True', 'Notify "Ampelora" ...'.
calls() { sed -n "s/^[0-9.]* \($2\)/\1/p" "$work/$1.log"; }
call_count() { calls "$1" "$2" | wc -l; }
# Countdowns the service was sent anew, as opposed to the seconds left that replace one in place.
countdowns() { call_count notify 'Notify "Ampelora" 0 "com.zelvion.Ampelora" "Critical Battery"'; }

# Machine B: its own folders, buses and battery, on battery at 4 % from the start; to the tray at
# once, so that machine A's window is the one on screen.
program_b=$work/program-b
cp -r "$program_dir" "$program_b"
power_b=$work/power-b
fake_b() { AMPELORA_POWER_SUPPLY_ROOT=$power_b fake "$@"; }
fake_b init
fake_b set 4
fake_b unplug
settings_file CriticalAction=Suspend DesktopNotifications=ON MinimizeStartup=ON \
  MinimizeToSystemTray=ON >"$program_b/settings.ini"
mkdir -p "$work/sound-b" "$work/runtime-b" && chmod 700 "$work/runtime-b"
start_b() {
  AMPELORA_POWER_SUPPLY_ROOT=$power_b AMPELORA_SOUND_OUTPUT=$work/sound-b \
    XDG_RUNTIME_DIR=$work/runtime-b XDG_STATE_HOME=$work/state-b \
    DBUS_SYSTEM_BUS_ADDRESS=$(bus_address system-b) \
    "${app_launcher[@]}" "$program_b/ampelora" /auto >>"$work/app-b.log" 2>&1 &
  app_b=$!
  pids+=($app_b)
}
start_b
wait_until 20 eval '[ -n "$(tray_icon_window)" ]' || fail "machine B did not go to the tray"
wait_until 10 eval '! has_visible_main_window' || fail "machine B's window stayed on screen"

# Machine A, plugged in at 4 %, with the full alert on for the charge-limit notice below.
fake init
fake set 4
settings_file CriticalAction=Suspend AlertFull=ON >"$program_dir/settings.ini"
export DBUS_SYSTEM_BUS_ADDRESS
DBUS_SYSTEM_BUS_ADDRESS=$(bus_address system-a)
start_app
wait_for_main_window

# B's countdown: one critical notification for the whole minute, with its Cancel action.
wait_until 20 eval '[ "$(countdowns)" -eq 1 ]' \
  || fail "machine B sent no countdown notification: $(cat "$work/notify.log")"
countdown=$(calls notify "Notify .*Critical Battery.*" | sed -n 1p)
for field in '"Ampelora" 0 "com.zelvion.Ampelora" "Critical Battery"' \
  '"Suspending in 60 s — plug in to cancel"' '\["cancel", "Cancel"\]' \
  '"urgency": 2' '"category": "device"' '"suppress-sound": True' ' 60000$'; do
  grep -q -- "$field" <<<"$countdown" || fail "the countdown notification lacks $field: $countdown"
done
wait_until 20 eval '[ "$(find "$work/sound-b" -name "*.wav" | wc -l)" -eq 1 ]' \
  || fail "machine B's countdown made no sound"

# A on mains at the critical level: nothing.
sleep 2
alert_count_is 0 || fail "a countdown on mains"

# On battery with a charge the battery does not tell: nothing.
hide() { mv "$AMPELORA_POWER_SUPPLY_ROOT/BAT0/$1" "$work/hidden-$1"; }
hide capacity
hide energy_now
printf '0\n' >"$work/online" && mv "$work/online" "$AMPELORA_POWER_SUPPLY_ROOT/AC/online"
printf 'Discharging\n' >"$work/status" && mv "$work/status" "$AMPELORA_POWER_SUPPLY_ROOT/BAT0/status"
sleep 2
alert_count_is 0 || fail "a countdown on an unknown charge"

# The charge told again: the countdown window, with the low alert's sound.
mv "$work/hidden-energy_now" "$AMPELORA_POWER_SUPPLY_ROOT/BAT0/energy_now"
mv "$work/hidden-capacity" "$AMPELORA_POWER_SUPPLY_ROOT/BAT0/capacity"
wait_until 10 alert_count_is 1 || fail "no countdown at 4 % on battery"
countdown_window=$(alert_windows)
wait_until 20 sound_count_is 1 || fail "the countdown made no sound"
sleep 1.5
eval "$(xdotool getwindowgeometry --shell "$countdown_window")"
import -window root -crop "${WIDTH}x${HEIGHT}+${X}+${Y}" +repage \
  "${TMPDIR:-/tmp}/ampelora-countdown.png" 2>/dev/null || true

# Plugged in: the countdown goes, and nothing is asked of logind.
fake plug
wait_until 10 alert_count_is 0 || fail "plugging in did not end the countdown"
[ "$(call_count logind-a "Suspend")" -eq 0 ] || fail "suspended after plugging in"

# Unplugged again: a countdown of its own, which runs out.
fake unplug
wait_until 10 alert_count_is 1 || fail "no countdown after unplugging"

# Meanwhile, B's minute is over: logind says no, the user is told, and nothing else is tried.
wait_until 70 eval '[ "$(call_count notify "Notify .*Cannot Suspend")" -eq 1 ]' \
  || fail "machine B told no refusal: $(cat "$work/notify.log")"
refusal=$(calls notify "Notify .*Cannot Suspend.*")
for field in '"The system does not allow it."' '"urgency": 2' ' 0$'; do
  grep -q -- "$field" <<<"$refusal" || fail "the refusal lacks $field: $refusal"
done
grep -q 'Cannot Suspend: The system does not allow it.' "$work/app-b.log" \
  || fail "the refusal is not in the log: $(cat "$work/app-b.log")"
# The seconds left replaced the countdown's body in place, at least every 5 s.
for seconds in 55 30 5; do
  calls notify "Notify \"Ampelora\" 1 .*\"Suspending in $seconds s — plug in to cancel\".*" | grep -q . \
    || fail "the countdown did not show $seconds s left: $(calls notify "Notify .*Critical Battery.*")"
done
[ "$(call_count logind-b "CanSuspend")" -eq 1 ] || fail "machine B asked logind $(call_count logind-b CanSuspend) times"
[ "$(call_count logind-b "Suspend ")" -eq 0 ] || fail "machine B suspended though logind said no"
# Its notification closed when the countdown ended.
[ "$(call_count notify "CloseNotification 1$")" -eq 1 ] \
  || fail "the countdown's notification stayed: $(cat "$work/notify.log")"

# B plugged in and out: a new countdown (the service's third notification), cancelled by its action.
fake_b plug
sleep 1.5
fake_b unplug
wait_until 10 eval '[ "$(countdowns)" -eq 2 ]' \
  || fail "machine B counted down no more"
mock_signal session org.freedesktop.Notifications /org/freedesktop/Notifications \
  org.freedesktop.Notifications ActionInvoked us "[<uint32 3>, <'cancel'>]"
wait_until 10 eval '[ "$(call_count notify "CloseNotification 3$")" -eq 1 ]' \
  || fail "the Cancel action did not end B's countdown: $(cat "$work/notify.log")"

# B started anew in the same discharge, as a change of language or a reboot starts it: the
# countdown the user cancelled does not come again.
kill "$app_b"
wait "$app_b" 2>/dev/null || true
start_b
wait_until 20 eval '[ -n "$(tray_icon_window)" ]' || fail "machine B did not start again"
sleep 3
[ "$(countdowns)" -eq 2 ] \
  || fail "machine B counted down again after a restart: $(cat "$work/notify.log")"

# B ended by SIGTERM (as at a logout) during a new countdown, the service's fourth notification:
# it takes the notification off before it is gone, and ends as Exit ends it.
fake_b plug
sleep 1.5
fake_b unplug
wait_until 10 eval '[ "$(countdowns)" -eq 3 ]' \
  || fail "machine B counted down no more after the Cancel"
sleep 1 # the service's answer, with the id, reaches the program
kill -TERM "$app_b"
status=0
wait "$app_b" || status=$?
[ "$status" -eq 0 ] || fail "machine B ended with status $status on SIGTERM"
wait_until 10 eval '[ "$(call_count notify "CloseNotification 4$")" -eq 1 ]' \
  || fail "B's countdown notification outlived the program: $(cat "$work/notify.log")"

# A's minute is over: Suspend asked for once, as the user may be asked to authenticate.
wait_until 70 eval '[ "$(call_count logind-a "Suspend ")" -eq 1 ]' || fail "machine A did not suspend"
[ "$(calls logind-a "Suspend .*")" = "Suspend True" ] || fail "not interactive: $(calls logind-a "Suspend .*")"
[ "$(call_count logind-a "CanSuspend")" -eq 1 ] || fail "machine A asked logind more than once"
wait_until 10 alert_count_is 0 || fail "the countdown window stayed after the action"

# The machine wakes still at the critical level: nothing is done again until it has been on mains.
wake() {
  mock_signal system-a org.freedesktop.login1 /org/freedesktop/login1 \
    org.freedesktop.login1.Manager PrepareForSleep b "[<false>]"
}
wake
sleep 2
alert_count_is 0 || fail "a countdown again after waking at the critical level"
[ "$(call_count logind-a "Suspend ")" -eq 1 ] || fail "suspended again after waking"
grep -q 'PrepareForSleep False' "$work/logind-a.log" || fail "logind's stand-in sent no waking"

# Woken still at the critical level, and the program started anew: it acts no second time in
# this discharge.
kill "$app_pid"
wait "$app_pid" 2>/dev/null || true
start_app
wait_for_main_window
sleep 3
alert_count_is 0 || fail "a countdown again after a restart in the same discharge"
[ "$(call_count logind-a "Suspend ")" -eq 1 ] || fail "suspended again after a restart"

# A waking reads at once, without waiting for the readings' own rhythm. The ticks each second
# read the charge alone; the batteries in full, where the firmware's charge limit shows, are read
# half a minute after the last such reading, which the plug-in below makes. So a limit set after
# it stays unseen through several ticks, and its notice can come before that half minute only
# from the reading the waking brings.
notices() { xdotool search --onlyvisible --name '^Charge Limit$' 2>/dev/null | wc -l; }
fake plug
sleep 1
fake limit 80
sleep 3
[ "$(notices)" -eq 0 ] || fail "the notice came before the waking"
wake
wait_until 10 eval '[ "$(notices)" -eq 1 ]' || fail "the waking did not read the batteries"

close_main_window
echo "critical: passed"
