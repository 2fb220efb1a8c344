#!/usr/bin/env bash
# One instance a session: a later start brings the running instance's window back and ends at
# once, an automatic one changes nothing, and alerts come once per due time however often the
# program was started.
source "$(dirname "$0")/lib.sh"
start_screen
start_tray
full_alert_due MinimizeToSystemTray=ON
cp "$program_dir/settings.ini" "$work/settings-before"
instances() { pgrep -f -x "$program_dir/ampelora.*" | wc -l; }

start_app
wait_for_main_window
# On mains at 95 %: the full alert is due at once.
wait_until 20 sound_count_is 1 || fail "the first instance did not alert"

to_tray() {
  xdotool windowminimize "$(visible_main_window)"
  wait_until 10 sh -c "[ -n \"\$(xdotool search --onlyvisible --name '$MAIN_TITLE' 2>/dev/null)\" ] && exit 1 || exit 0" \
    || fail "the window did not go to the tray"
}

# Runs a later start with the given arguments to its end; its status is in $status, its time in
# milliseconds in $elapsed_ms. The bound only catches a hang.
later_start() {
  local started=$(date +%s%N)
  status=0
  timeout 20 "${app_launcher[@]}" "$program_dir/ampelora" "$@" >"$work/later.log" 2>&1 || status=$?
  elapsed_ms=$(( ($(date +%s%N) - started) / 1000000 ))
}

# From the tray, a start from the menu brings the window back.
to_tray
later_start
[ "$status" -eq 0 ] || fail "the later start ended with status $status: $(cat "$work/later.log")"
echo "a later start handed over and ended in $elapsed_ms ms"
wait_for_main_window 10
[ "$(instances)" -eq 1 ] || fail "$(instances) instances run"
kill -0 "$app_pid" || fail "the running instance ended"
[ -z "$(tray_icon_window)" ] || fail "the tray icon stayed after the window came back"

# An automatic start finds the program running and changes nothing.
to_tray
later_start /auto
[ "$status" -eq 0 ] || fail "the automatic start ended with status $status"
sleep 1
! has_visible_main_window || fail "an automatic start brought the window back"

# --help answers by itself.
later_start --help
[ "$status" -eq 0 ] && grep -q '^Usage: ampelora' "$work/later.log" || fail "--help while running: $status"
! has_visible_main_window || fail "--help brought the window back"

# Three starts, one alert: the later ones never read the battery.
[ "$(sound_count)" -eq 1 ] || fail "$(sound_count) alerts where one was due"
[ "$(instances)" -eq 1 ] || fail "$(instances) instances run"
cmp -s "$program_dir/settings.ini" "$work/settings-before" || fail "a later start changed the settings"

# A battery whose charge takes 3 s to read, as a driver stuck on its embedded controller makes it
# (a FUSE folder of the test's own in its place): the readings wait on threads of their own, so
# that the window still answers a later start.
battery=$AMPELORA_POWER_SUPPLY_ROOT/BAT0
if [ -c /dev/fuse ] && command -v fusermount3 >/dev/null; then
  mv "$battery" "$work/battery" && mkdir "$battery"
  /usr/bin/python3 "$(dirname "$0")/slowbattery.py" "$battery" 3 >"$work/fuse.log" 2>&1 &
  pids+=($!)
  wait_until 10 mountpoint -q "$battery" || fail "the slow battery was not mounted: $(cat "$work/fuse.log")"
  sleep 4
  # From the tray, where the starts above left the window.
  later_start
  [ "$status" -eq 0 ] || fail "a later start while the battery reads slowly ended with status $status: $(cat "$work/later.log")"
  wait_for_main_window 10
  # Lazily: a reading may still wait on it, and ends when the folder serves it.
  fusermount3 -uz "$battery"
  rmdir "$battery" && mv "$work/battery" "$battery"
else
  echo "skipped: the slow battery needs FUSE (/dev/fuse, fusermount3)"
fi

# A crashed instance leaves the session free: the next start runs at once.
kill -KILL "$app_pid"
wait "$app_pid" 2>/dev/null || true
start_app
wait_for_main_window 20
echo "instance: passed"
