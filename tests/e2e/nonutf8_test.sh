#!/usr/bin/env bash
# A program folder whose name is no UTF-8 (the byte 0xE9): the program finds its settings and
# language files beside itself, starts with the desktop and restarts on Reset, all by the
# folder's real name.
source "$(dirname "$0")/lib.sh"
start_screen

odd=$work/$'\xe9'
mkdir "$odd"
mv "$program_dir"/* "$odd"/
program_dir=$odd
settings_file AlertFullPercent=80 >"$program_dir/settings.ini"

# The instances of the program at its real path.
instances() {
  local pid
  for pid in $(pgrep -f ampelora || true); do
    [ "$(readlink "/proc/$pid/exe" 2>/dev/null)" = "$program_dir/ampelora" ] && echo "$pid"
  done
  return 0
}
has_instance() { [ -n "$(instances)" ]; }

LANG=de_DE.UTF-8 start_app
wait_for_main_window
sleep 0.5
[ -z "$(error_box)" ] || fail "an error box appeared: $(cat "$work/app.log")"

# Its settings are the ones beside it: a change keeps the stored level and is saved there.
xdotool windowactivate --sync "$(visible_main_window)" key space
wait_until 10 grep -q $'^AlertFull=ON\r$' "$program_dir/settings.ini" \
  || fail "the change was not saved beside the program: $(cat "$program_dir/settings.ini")"
grep -q $'^AlertFullPercent=80\r$' "$program_dir/settings.ini" || fail "the stored level was lost"

# Settings > Auto Run at Startup writes an entry that the desktop's launcher can start.
xdotool windowactivate --sync "$(visible_main_window)" key alt+s a
entry=$XDG_CONFIG_HOME/autostart/com.zelvion.Ampelora.desktop
wait_until 10 test -f "$entry" || fail "no autostart entry"
desktop-file-validate "$entry" || fail "the autostart entry is not valid"

# Reset: the question is German (the language files were found), and the program starts anew
# from its real path.
xdotool windowactivate --sync "$(visible_main_window)" key alt+s r
wait_until 20 sh -c "xdotool search --onlyvisible --name '^Best.*tigung\$' >/dev/null 2>&1" \
  || fail "no German reset question"
xdotool windowactivate --sync "$(xdotool search --onlyvisible --name '^Best.*tigung$' | sed -n 1p)" key Return
wait_until 10 sh -c "! kill -0 $app_pid 2>/dev/null" || fail "the old instance did not end"
wait_until 20 has_instance || fail "no new instance started from the real path"
new=$(instances | sed -n 1p)
pids+=("$new")
wait_for_main_window
kill "$new"
wait_until 10 sh -c "! kill -0 $new 2>/dev/null" || fail "the new instance did not end"

# The desktop's launcher starts the program from the entry, with /auto.
gio launch "$entry" || fail "gio could not launch the autostart entry"
wait_until 20 has_instance || fail "the autostart entry started nothing"
started=$(instances | sed -n 1p)
pids+=("$started")
tr '\0' ' ' <"/proc/$started/cmdline" | grep -q ' /auto ' || fail "started without /auto: $(tr '\0' ' ' <"/proc/$started/cmdline")"
echo "nonutf8: passed"
