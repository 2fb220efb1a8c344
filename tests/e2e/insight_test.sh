#!/usr/bin/env bash
# Battery insight through the real program on a fake battery whose firmware stops charging at
# 80 % while the full alert waits for 90: the notice comes once and without a sound, the details
# window opens from the File menu, the charge history is written, and the status line beside the
# running program tells the limit, as text and as JSON.
source "$(dirname "$0")/lib.sh"
start_screen

fake init
fake set 85
fake limit 80
settings_file AlertFull=ON AlertFullPercent=90 >"$program_dir/settings.ini"
start_app
wait_for_main_window

# The notice is an alert window captioned with its title.
notices() { xdotool search --onlyvisible --name '^Charge Limit$' 2>/dev/null | wc -l; }
wait_until 20 eval '[ "$(notices)" -eq 1 ]' || fail "no charge-limit notice"
# It leaves after five seconds and does not come back in this run, though the readings go on.
wait_until 15 eval '[ "$(notices)" -eq 0 ]' || fail "the notice did not leave"
sleep 12
[ "$(notices)" -eq 0 ] || fail "the notice came again"
alert_count_is 0 || fail "an alert came"
sound_count_is 0 || fail "the notice made a sound"

# The status line reads the same folder, beside the running program and without its display.
status=$(env -u DISPLAY "$program_dir/ampelora" --status) || fail "--status failed: $status"
# A line longer than a terminal goes on, indented, on the next.
unwrapped=$(awk '/^  /{ line = line " " substr($0, 3); next } NR > 1 { print line } { line = $0 } END { print line }' <<<"$status")
grep -q '^system: 85 %, held at the charge limit, .*charge limit 80 %$' <<<"$unwrapped" \
  || fail "the status line does not tell the limit: $status"
json=$(env -u DISPLAY "$program_dir/ampelora" --status --json) || fail "--status --json failed"
python3 - "$json" <<'PYTHON' || fail "the JSON does not tell the limit: $json"
import json, sys
report = json.loads(sys.argv[1])
system, battery = report["system"], report["batteries"][0]
assert system["name"] == "system" and battery["name"] == "BAT0"
assert system["charge_limit_percent"] == 80 and system["held_at_limit"] is True
assert system["state"] == "not charging" and system["percent"] == 85
assert battery["health_percent"] == 90 and battery["cycle_count"] == 120
PYTHON
[ "$(pgrep -c -f -x "$program_dir/ampelora")" -eq 1 ] || fail "--status started or stopped an instance"

# A sample a minute: the first at once.
history=$XDG_STATE_HOME/ZELVION/Ampelora/charge-history.txt
wait_until 10 test -s "$history" || fail "no charge history in $history"
[ "$(sed -n 1p "$history")" = "# Ampelora charge history 1" ] || fail "the history has no header"
grep -q '^[0-9]* 85 N ' "$history" || fail "the history has no sample: $(cat "$history")"

# File > Battery Details... opens the window; Escape closes it.
details_window() { xdotool search --onlyvisible --name '^Battery Details$' 2>/dev/null | sed -n 1p || true; }
main=$(visible_main_window)
xdotool windowactivate --sync "$main" mousemove --window "$main" 15 10 click 1
sleep 0.5
xdotool key Down Return
wait_until 10 eval '[ -n "$(details_window)" ]' || fail "File > Battery Details... opened no window"
sleep 0.5
import -window root "${TMPDIR:-/tmp}/ampelora-details.png" 2>/dev/null || true
xdotool windowactivate --sync "$(details_window)" key Escape
wait_until 10 eval '[ -z "$(details_window)" ]' || fail "Escape did not close the details window"
close_main_window
echo "insight: passed"
