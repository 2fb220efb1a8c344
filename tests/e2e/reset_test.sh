#!/usr/bin/env bash
# Settings > Reset to Defaults...: No changes nothing; Yes removes the settings and a new instance
# comes up with the defaults, while starting with the desktop stays as it was. The question is
# asked in the user's language.
source "$(dirname "$0")/lib.sh"
start_screen

autostart_entry=$XDG_CONFIG_HOME/autostart/com.zelvion.Ampelora.desktop
mkdir -p "$(dirname "$autostart_entry")"
printf '[Desktop Entry]\nType=Application\nName=x\nExec="%s" /auto\n' "$program_dir/ampelora" >"$autostart_entry"
cp "$autostart_entry" "$work/autostart-before"
settings_file AlertFullPercent=80 AlertLowPercent=30 >"$program_dir/settings.ini"
cp "$program_dir/settings.ini" "$work/settings-before"

question_box() { xdotool search --onlyvisible --name "^$1\$" 2>/dev/null | sed -n 1p || true; }

# Opens the Settings menu from the menu bar and chooses its last entry.
choose_reset() {
  local main
  main=$(visible_main_window)
  xdotool windowactivate --sync "$main"
  xdotool mousemove --window "$main" 15 10 click 1
  sleep 0.5
  xdotool key Right Up Return
}

# Waits for the question captioned $1 and answers it with key $2.
answer() {
  wait_until 20 sh -c "[ -n \"\$(xdotool search --onlyvisible --name '^$1\$' 2>/dev/null)\" ]" \
    || fail "the question \"$1\" did not appear"
  xdotool windowactivate --sync "$(question_box "$1")" key "$2"
}

instances() { pgrep -f -x "$program_dir/ampelora" || true; }

# No: nothing changes and the program goes on.
start_app
wait_for_main_window
choose_reset
answer Confirmation Escape
wait_until 10 sh -c "[ -z \"\$(xdotool search --onlyvisible --name '^Confirmation\$' 2>/dev/null)\" ]" \
  || fail "the question did not close"
kill -0 "$app_pid" || fail "the program ended after No"
cmp -s "$program_dir/settings.ini" "$work/settings-before" || fail "No changed the settings"

# Yes: this instance ends, a new one starts on the defaults.
old_pid=$app_pid
choose_reset
answer Confirmation Return
wait_until 10 sh -c "! kill -0 $old_pid 2>/dev/null" || fail "the old instance did not end"
wait_until 20 sh -c "[ -n \"\$(pgrep -f -x '$program_dir/ampelora')\" ]" || fail "no new instance started"
new_pid=$(instances | sed -n 1p)
pids+=("$new_pid")
wait_for_main_window
# The defaults need no settings file; whatever the new instance wrote holds none of the old levels.
! grep -q -s 'Percent=' "$program_dir/settings.ini" || fail "the new instance did not start on the defaults"
cmp -s "$autostart_entry" "$work/autostart-before" || fail "the reset touched the autostart entry"
kill "$new_pid"
wait_until 10 sh -c "! kill -0 $new_pid 2>/dev/null" || fail "the new instance did not end"

# In German, the question is German.
LANG=de_DE.UTF-8 start_app
wait_for_main_window
choose_reset
# The caption "Bestätigung", matched around its umlaut, which xdotool's pattern may not see as one letter.
answer 'Best.*tigung' Escape
import -window root "$work/reset-german.png" 2>/dev/null || true
kill -0 "$app_pid" || fail "the program ended after Nein"
echo "PASS"
