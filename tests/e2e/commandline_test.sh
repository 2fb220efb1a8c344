#!/usr/bin/env bash
# The command line of the real program: --help and --version answer without a display, an
# unknown option is refused, --status shows a hostile supply name without acting on it, a missing
# display and a lock that cannot be trusted are told in one line, and Qt's own options work.
source "$(dirname "$0")/lib.sh"
unset DISPLAY WAYLAND_DISPLAY

# Runs the program to its end: its status in $status, its output in $work/out and $work/err.
run() {
  status=0
  timeout 20 "${app_launcher[@]}" "$program_dir/ampelora" "$@" >"$work/out" 2>"$work/err" || status=$?
}
expect() { # STATUS DESCRIPTION
  [ "$status" -eq "$1" ] || fail "$2: status $status, stdout: $(cat "$work/out"), stderr: $(cat "$work/err")"
}

run --help
expect 0 "--help"
grep -q '^Usage: ampelora \[/auto\]' "$work/out" || fail "--help printed no usage"
for needle in /auto --version AMPELORA_POWER_SUPPLY_ROOT AMPELORA_SOUND_OUTPUT QT_LOGGING_RULES; do
  grep -q -- "$needle" "$work/out" || fail "the usage does not mention $needle"
done
[ ! -s "$work/err" ] || fail "--help wrote to stderr: $(cat "$work/err")"

run --version
expect 0 "--version"
[ "$(cat "$work/out")" = "Ampelora 1.2.0.0" ] || fail "--version printed: $(cat "$work/out")"

run --no-such-option
expect 2 "an unknown option"
[ "$(cat "$work/err")" = "ampelora: unknown option '--no-such-option' (see --help)" ] \
  || fail "an unknown option printed: $(cat "$work/err")"
[ ! -s "$work/out" ] || fail "an unknown option wrote to stdout"

# A supply's folder may be named anything but '/': --status shows the name on its own line, where
# an escape sequence would retitle the terminal and a line break would forge a line, and the JSON
# tells it exactly.
hostile=$'BAT\e]0;owned\a\nBAT9: 100 %'
supply=$AMPELORA_POWER_SUPPLY_ROOT/$hostile
mkdir "$supply"
printf 'Battery\n' >"$supply/type"
printf 'Discharging\n' >"$supply/status"
printf '40\n' >"$supply/capacity"
run --status
expect 0 "--status"
shown=$'\xef\xbf\xbd' # U+FFFD in UTF-8, for each control character
[ "$(cat "$work/out")" = $'system: 40 %, discharging\n'"BAT$shown]0;owned$shown${shown}BAT9: 100 %: 40 %, discharging" ] \
  || fail "--status printed a hostile name as it is: $(cat -v "$work/out")"
run --status --json
expect 0 "--status --json"
HOSTILE=$hostile python3 - "$work/out" <<'PYTHON' || fail "the JSON does not tell the name: $(cat -v "$work/out")"
import json, os, sys
report = json.load(open(sys.argv[1], encoding="utf-8"))
assert report["batteries"][0]["name"] == os.environ["HOSTILE"]
PYTHON
rm -r "$supply"

# No display at all, or one that cannot be opened: one line, status 1, no abort.
run
expect 1 "no display"
[ "$(wc -l <"$work/err")" -eq 1 ] && grep -q '^ampelora: no display' "$work/err" \
  || fail "without a display: $(cat "$work/err")"
DISPLAY=:4242 run
expect 1 "a display that cannot be opened"
[ "$(wc -l <"$work/err")" -eq 1 ] && grep -q '^ampelora: cannot open the display: .*:4242' "$work/err" \
  || fail "with a display that cannot be opened: $(cat "$work/err")"

# A link in the lock's place tells nothing of a running instance: one line, status 1, and no
# second instance.
lock=$XDG_RUNTIME_DIR/com.zelvion.Ampelora.lock
# The runs above left the lock the program makes.
ln -sf elsewhere "$lock"
run
expect 1 "a link in the lock's place"
[ "$(cat "$work/err")" = "ampelora: cannot take the session's lock: $lock is a symbolic link" ] \
  || fail "with a link in the lock's place: $(cat "$work/err")"
rm "$lock"

# Qt's own options pass, and the window shows under them.
start_screen
start_app -style fusion -reverse
wait_for_main_window
[ "$(xdotool getwindowname "$(visible_main_window)")" = "ZELVION - Ampelora" ] || fail "no main window"
close_main_window
echo "commandline: passed"
