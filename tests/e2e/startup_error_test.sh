#!/usr/bin/env bash
# A start-up step that fails shows its message in an error box centred on the screen, and the
# window still appears, named by the names the build knows.
source "$(dirname "$0")/lib.sh"
start_screen

# Spoil the key of the program's version block in its copy, so it has none to read.
perl -0777 -pi -e 's/V\0S\0_\0V\0E\0R\0S\0I\0O\0N\0_\0I\0N\0F\0O\0/X\0S\0_\0V\0E\0R\0S\0I\0O\0N\0_\0I\0N\0F\0O\0/g' \
  "$program_dir/ampelora"
start_app
wait_until 20 sh -c "xdotool search --onlyvisible --name '$BOX_TITLE' >/dev/null 2>&1" \
  || fail "the error box about the missing version information did not appear"
# Centred on the 1280x800 screen, give or take the window manager's frame.
read -r x y width height < <(xwininfo -id "$(error_box)" | awk '
  /Absolute upper-left X/ {x = $4} /Absolute upper-left Y/ {y = $4}
  /Width:/ {w = $2} /Height:/ {h = $2} END {print x, y, w, h}')
centre_x=$((x + width / 2)) centre_y=$((y + height / 2))
[ $((centre_x - 640)) -ge -30 ] && [ $((centre_x - 640)) -le 30 ] \
  && [ $((centre_y - 400)) -ge -30 ] && [ $((centre_y - 400)) -le 30 ] \
  || fail "the error box is not centred: its centre is at $centre_x,$centre_y"
confirm_error_box "the error box about the missing version information"
wait_for_main_window
close_main_window
# The box's message is in the log too, one line in its category.
[ "$(grep -c '^ampelora.errors: ' "$work/app.log")" -eq 1 ] \
  || fail "the error is not logged on one line: $(cat "$work/app.log")"

# A program that cannot read itself, in a folder it cannot write: the names come from the build,
# so the settings still go to the user's folder under the company and product names.
cp "$AMPELORA_EXE" "$program_dir/ampelora"
chmod 0111 "$program_dir/ampelora"
chmod 0555 "$program_dir"
# Silenced by the logging rules, the error is only shown.
QT_LOGGING_RULES='ampelora.*=false' start_app
confirm_error_box "the error box about the unreadable program"
! grep -q '^ampelora' "$work/app.log" || fail "the logging rules did not silence the log: $(cat "$work/app.log")"
wait_for_main_window
xdotool windowactivate --sync "$(visible_main_window)" key space
wait_until 10 test -f "$XDG_CONFIG_HOME/ZELVION/Ampelora/settings.ini" \
  || fail "the settings were not stored in the user's folder under the built-in names"
close_main_window
chmod 0755 "$program_dir"
echo "startup error: passed"
