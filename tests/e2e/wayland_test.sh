#!/usr/bin/env bash
# A Wayland session without X: the program runs on Wayland itself (headless weston), shows its
# main window, alerts with its sound, and a later start hands over to it.
source "$(dirname "$0")/lib.sh"
unset DISPLAY QT_QPA_PLATFORM

# Weston without a screen, drawing in memory so that its screenshots show what clients drew.
weston --backend=headless-backend.so --use-pixman --debug --width=1024 --height=640 \
  --socket=wayland-test >"$work/weston.log" 2>&1 &
pids+=($!)
export WAYLAND_DISPLAY=wayland-test
wait_until 10 test -S "$XDG_RUNTIME_DIR/wayland-test" || fail "weston did not start: $(cat "$work/weston.log")"

fake init
fake set 95
settings_file AlertFull=ON >"$program_dir/settings.ini"
start_app

# The window is on the compositor's screen: the gauge's green is in a screenshot.
shots=$work/shots
mkdir -p "$shots"
gauge_shown() {
  rm -f "$shots"/*.png
  (cd "$shots" && timeout 10 weston-screenshooter >/dev/null 2>&1) || return 1
  local shot green
  shot=$(find "$shots" -name '*.png' | head -n 1)
  [ -n "$shot" ] || return 1
  green=$(convert "$shot" -fill black +opaque 'rgb(0,193,0)' -fill white -opaque 'rgb(0,193,0)' \
    -format '%[fx:int(mean*w*h)]' info:)
  cp "$shot" "${TMPDIR:-/tmp}/ampelora-wayland.png"
  [ "$green" -gt 5000 ]
}
wait_until 20 gauge_shown || fail "no main window on the Wayland screen: $(cat "$work/app.log")"
kill -0 "$app_pid" || fail "the program ended: $(cat "$work/app.log")"

# The alert already due came, with its sound.
wait_until 20 sh -c "[ -n \"\$(find '$AMPELORA_SOUND_OUTPUT' -name '*.wav')\" ]" \
  || fail "no full alert on Wayland: $(cat "$work/app.log")"

# A later start hands over and ends; one instance remains.
status=0
timeout 20 "${app_launcher[@]}" "$program_dir/ampelora" >"$work/later.log" 2>&1 || status=$?
[ "$status" -eq 0 ] || fail "the later start ended with $status: $(cat "$work/later.log")"
[ "$(pgrep -c -f -x "$program_dir/ampelora")" -eq 1 ] || fail "more than one instance runs"
kill -0 "$app_pid" || fail "the running instance ended"
# The fades keep their timing without a word about opacity, which Wayland lets no client set.
! grep -q 'opacity' "$work/app.log" || fail "the log fills with opacity warnings: $(grep -c opacity "$work/app.log") lines"
kill "$app_pid"
wait "$app_pid" 2>/dev/null || true
echo "wayland: passed"
