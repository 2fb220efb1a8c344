#!/usr/bin/env bash
# The language dialog and the restart into the chosen language. The dialog's menu entry is hidden,
# so a driver that builds the real program chooses it; the restart starts the real program
# through start.sh. German: the next instance asks its reset question in German. A settings
# folder that became read-only: the error shows and the dialog stays. English: English is back.
source "$(dirname "$0")/lib.sh"
: "${AMPELORA_SHOWLANGUAGE:?the path of the driver that opens the language dialog}"
start_screen

window_named() { xdotool search --onlyvisible --name "^$1\$" 2>/dev/null | sed -n 1p || true; }
has_window_named() { [ -n "$(window_named "$1")" ]; }

# The program as built, with the language dialog open; its process id is in $app_pid.
start_dialog() {
  "${app_launcher[@]}" "$AMPELORA_SHOWLANGUAGE" "$program_dir/ampelora" >"$work/driver.log" 2>&1 &
  app_pid=$!
  pids+=($app_pid)
  wait_until 20 has_window_named "$1" || fail "the language dialog \"$1\" did not appear"
  dialog=$(window_named "$1")
}

# Picks the first language starting with $1 in the list, which has the focus when the dialog opens.
pick_language() {
  xdotool windowactivate --sync "$dialog" key "$1"
}

click_ok() {
  # OK sits at the right of the bottom panel: 447, 191, 172 x 33 in the client area.
  xdotool windowactivate --sync "$dialog" mousemove --window "$dialog" 533 207 click 1
}

# Waits for the question captioned $1 and answers it with key $2.
answer() {
  wait_until 20 has_window_named "$1" || fail "the question \"$1\" did not appear"
  xdotool windowactivate --sync "$(window_named "$1")" key "$2"
}

instances() { pgrep -f -x "$program_dir/ampelora" || true; }

# Confirming ends this run; a new instance of the real program comes up through start.sh.
expect_restart() {
  wait_until 10 sh -c "! kill -0 $app_pid 2>/dev/null" || fail "the program did not end after Yes"
  wait_until 20 sh -c "[ -n \"\$(pgrep -f -x '$program_dir/ampelora')\" ]" \
    || fail "no new instance started"
  new_pid=$(instances | sed -n 1p)
  pids+=("$new_pid")
  wait_for_main_window
}

# The new instance's Settings > Reset to Defaults... question, captioned $1, answered No.
expect_reset_question() {
  local main
  main=$(visible_main_window)
  xdotool windowactivate --sync "$main" mousemove --window "$main" 15 10 click 1
  sleep 0.5
  xdotool key Right Up Return
  answer "$1" Escape
  kill -0 "$new_pid" || fail "the new instance ended after No"
  kill "$new_pid"
  wait_until 10 sh -c "! kill -0 $new_pid 2>/dev/null" || fail "the new instance did not end"
}

# German.
start_dialog Language
import -window "$dialog" "$work/language-dialog.png" 2>/dev/null || true
pick_language g
click_ok
answer Confirmation Return
expect_restart
[ "$(cat "$program_dir/language.txt")" = German.lang.txt ] || fail "the choice was not stored"
head -n 4 "$program_dir/start.sh" | grep -q '^sleep 1$' || fail "start.sh does not pause"
# The caption "Bestätigung", matched around its umlaut, which xdotool's pattern may not see as
# one letter.
expect_reset_question 'Best.*tigung'

# The dialog comes up in German; a settings folder that became read-only shows the error and
# leaves the dialog open and the program running.
start_dialog Sprache
pick_language e
chmod a-w "$program_dir"
click_ok
answer 'Best.*tigung' Return
confirm_error_box "the error about the read-only settings folder"
chmod u+w "$program_dir"
kill -0 "$app_pid" || fail "the program ended although the restart failed"
has_window_named Sprache || fail "the dialog closed although the restart failed"
[ "$(cat "$program_dir/language.txt")" = German.lang.txt ] \
  || fail "the failed choice changed the stored one"

# English, now that the folder can be written again.
click_ok
answer 'Best.*tigung' Return
expect_restart
expect_reset_question Confirmation
echo "PASS"
