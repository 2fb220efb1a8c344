#!/usr/bin/env bash
# Alerts as desktop notifications: with the setting on, each alert goes to the session's
# notification service with its fields and hints, a repeat of the full alert replaces the last
# one, an alert that no longer holds is taken off, and the sound still plays, unless the service
# holds the user's notifications back (dunst paused). Where the service is missing, fails or does not answer, the
# program's own window comes instead. Last, a real notification daemon (dunst) shows the alert.
source "$(dirname "$0")/lib.sh"
source "$(dirname "$0")/buses.sh"
start_screen

notify_log=$work/notify.log
# What the stand-in service was asked, as dbusmock logs it, without the time of each call and
# the sender's process id the service adds.
calls() { sed -e 's/^[0-9.]* //' -e 's/, "sender-pid": [0-9]*//' "$notify_log" 2>/dev/null || true; }
notify_calls() { calls | grep -a '^Notify ' || true; }
notify_count_is() { [ "$(notify_calls | wc -l)" -eq "$1" ]; }
# Whether the Notify call number $1 is the line $2.
notify_call_is() {
  local call
  call=$(notify_calls | sed -n "$1p")
  [ "$call" = "$2" ] || fail "Notify call $1 is not as sent:
  $call
where this was expected:
  $2"
}

# A stand-in service that offers no method at all (every call fails), or whatever the test then
# adds to it.
service_pid=
start_bare_service() {
  /usr/bin/python3 -m dbusmock org.freedesktop.Notifications /org/freedesktop/Notifications \
    org.freedesktop.Notifications >>"$work/service.out" 2>&1 &
  service_pid=$!
  pids+=("$service_pid")
  wait_until 20 has_owner "$DBUS_SESSION_BUS_ADDRESS" org.freedesktop.Notifications \
    || fail "the stand-in notification service did not start"
}
stop_service() {
  [ -z "$service_pid" ] || { kill "$service_pid" 2>/dev/null || true; wait "$service_pid" 2>/dev/null || true; }
  service_pid=
}
stop_app() {
  kill "$app_pid" 2>/dev/null || true
  wait "$app_pid" 2>/dev/null || true
}

# --- Each alert through the service ---
# python3-dbusmock's notification service, which records every call.
start_mock session "$notify_log" notification_daemon
service_pid=${pids[-1]}
fake init
fake set 95
settings_file AlertFull=ON AlertLow=ON DesktopNotifications=ON >"$program_dir/settings.ini"
start_app
wait_for_main_window

# Plugged in at 95 %: the full alert, a new notification, normal urgency; its sound plays.
hints='{"category": "device", "suppress-sound": True, "urgency": 1}'
wait_until 10 notify_count_is 1 || fail "no notification of the full alert"
notify_call_is 1 "Notify \"Ampelora\" 0 \"com.zelvion.Ampelora\" \"Full Battery\" \"Battery Percentage: 95%\" [] $hints 5000"
wait_until 20 sound_count_is 1 || fail "no sound with the full alert's notification"
# The service showed it: the program's own window stays away.
sleep 1
alert_count_is 0 || fail "the full alert also showed the program's window"

# 30 s later the repeat takes the place of the first notification (the service's id 1).
wait_until 40 notify_count_is 2 || fail "no repeat of the full alert"
notify_call_is 2 "Notify \"Ampelora\" 1 \"com.zelvion.Ampelora\" \"Full Battery\" \"Battery Percentage: 95%\" [] $hints 5000"
wait_until 20 sound_count_is 2 || fail "no sound with the repeat"

# Unplugged: the full alert no longer holds, and its notification is taken off.
close_calls() { calls | grep -a -c "^CloseNotification $1\$" || true; }
fake unplug
wait_until 5 eval '[ "$(close_calls 1)" -eq 1 ]' || fail "the full alert stayed after unplugging: $(calls | tail -n 3)"
# Down to the low level: the low alert, critical, a notification of its own.
fake set 11
fake set 10
wait_until 10 notify_count_is 3 || fail "no notification of the low alert"
notify_call_is 3 "Notify \"Ampelora\" 0 \"com.zelvion.Ampelora\" \"Low Battery\" \"Battery Percentage: 10%\" [] ${hints/\"urgency\": 1/\"urgency\": 2} 5000"
wait_until 20 sound_count_is 3 || fail "no sound with the low alert's notification"

# A firmware charge limit below the full level, once plugged in: the notice, its two lines as
# the body (the log breaks the call's line where the body does).
fake limit 80
fake plug
# On mains again, the low alert (the service's id 2) is taken off too.
wait_until 5 eval '[ "$(close_calls 2)" -eq 1 ]' || fail "the low alert stayed after plugging in: $(calls | tail -n 3)"
wait_until 20 notify_count_is 4 || fail "no notification of the charge limit: $(calls | tail -n 3)"
notify_call_is 4 'Notify "Ampelora" 0 "com.zelvion.Ampelora" "Charge Limit" "Charging stops at 80 %.'
second_line=$(calls | grep -a -A1 '"Charge Limit"' | sed -n 2p)
[ "$second_line" = "The full alert at 90 % cannot fire.\" [] $hints 5000" ] \
  || fail "the charge-limit notification's body ends otherwise: $second_line"
alert_count_is 0 || fail "an alert showed the program's window although the service showed it"
stop_app
stop_service

# --- The program's own window where the service cannot show the alert ---
# none: nobody owns the name; failing: every call is refused; silent: Notify answers only after
# the program's bound of 2 s.
for service in none failing silent; do
  case $service in
    none) ;;
    failing) start_bare_service ;;
    silent)
      start_bare_service
      gdbus call --session -d org.freedesktop.Notifications -o /org/freedesktop/Notifications \
        -m org.freedesktop.DBus.Mock.AddMethod org.freedesktop.Notifications Notify \
        'susssasa{sv}i' u 'time.sleep(8); ret = 1' >/dev/null || fail "the silent service has no Notify"
      ;;
  esac
  rm -rf "${AMPELORA_SOUND_OUTPUT:?}"/*
  full_alert_due DesktopNotifications=ON
  start_app
  wait_for_main_window
  wait_until 20 alert_count_is 1 || fail "$service service: the full alert showed no window"
  wait_until 20 sound_count_is 1 || fail "$service service: no sound with the full alert"
  stop_app
  stop_service
done

# --- A real notification daemon shows it ---
mkdir -p "$HOME/.config/dunst"
printf '[global]\n    geometry = "300x5-20+20"\n' >"$HOME/.config/dunst/dunstrc"
dunst >"$work/dunst.log" 2>&1 &
pids+=($!)
dunst_window() { xdotool search --onlyvisible --class '^Dunst$' 2>/dev/null | sed -n 1p; }
wait_until 20 has_owner "$DBUS_SESSION_BUS_ADDRESS" org.freedesktop.Notifications \
  || fail "dunst did not take the notification service"
full_alert_due DesktopNotifications=ON
start_app
wait_for_main_window
wait_until 20 eval '[ -n "$(dunst_window)" ]' || fail "dunst showed no notification"
if [ -n "${AMPELORA_NOTIFICATION_SHOT:-}" ]; then
  import -window root "$AMPELORA_NOTIFICATION_SHOT"
fi
alert_count_is 0 || fail "the program's window came although dunst showed the alert"
stop_app

# --- Do Not Disturb: dunst paused holds the alerts' sounds too, and the program's windows ---
dunstctl set-paused true
[ "$(dunstctl is-paused)" = true ] || fail "dunst did not pause"
for choice in DesktopNotifications=ON DesktopNotifications=OFF; do
  rm -rf "${AMPELORA_SOUND_OUTPUT:?}"/*
  full_alert_due "$choice"
  start_app
  wait_for_main_window
  sleep 4
  sound_count_is 0 || fail "$choice: the full alert made a sound while dunst was paused"
  alert_count_is 0 || fail "$choice: the full alert showed a window while dunst was paused"
  stop_app
done
dunstctl set-paused false
echo "notifications: passed"
