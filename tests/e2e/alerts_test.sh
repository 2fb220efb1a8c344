#!/usr/bin/env bash
# The program's main job on a fake battery: the full and low alerts appear in the bottom-right
# corner of the screen, and their sounds really play.
source "$(dirname "$0")/lib.sh"
start_screen

fake init
fake set 50
settings_file AlertFull=ON AlertLow=ON AlertLowPercent=20 >"$program_dir/settings.ini"
start_app
wait_for_main_window


# A settled alert window touches the screen's right and bottom edges (no panel here).
in_corner() {
  local id=$1 x y width height
  eval "$(xdotool getwindowgeometry --shell "$id")"
  x=$X y=$Y width=$WIDTH height=$HEIGHT
  [ $((x + width)) -eq 1280 ] && [ $((y + height)) -eq 800 ]
}


# Whether the recording at $1 lasts about $2 seconds. It grows in real time as the sound plays.
lasts_about() {
  local length
  length=$(soxi -D "$1" 2>/dev/null) || return 1
  awk -v l="$length" -v e="$2" 'BEGIN { exit !(l > e * 0.9 && l < e * 1.1) }'
}

# Sound came out: the recording is about as long as the sound file, and not silent.
check_sound() {
  local wav=$1 source=$2 rms expected
  gst-launch-1.0 -q filesrc location="$source" ! decodebin ! audioconvert ! wavenc \
    ! filesink location="$work/expected.wav" >/dev/null 2>&1
  expected=$(soxi -D "$work/expected.wav")
  wait_until 20 lasts_about "$wav" "$expected" \
    || fail "$wav: $(soxi -D "$wav" 2>&1) s where $expected s were expected"
  rms=$(sox "$wav" -n stat 2>&1 | awk '/RMS.*amplitude/ {print $3}')
  awk -v r="$rms" 'BEGIN { exit !(r > 0.001) }' || fail "$wav: silent (RMS ${rms:-unknown})"
}

# Plugged in and charged to the full level: the full alert, at once.
active_before=$(xprop -root _NET_ACTIVE_WINDOW)
fake set 90
wait_until 10 alert_count_is 1 || fail "no full alert"
full=$(alert_windows)
wait_until 5 in_corner "$full" || fail "the full alert did not settle in the bottom-right corner"
# It takes no focus and has no taskbar entry: the window manager does not manage it, so neither
# lists it to panels nor focuses it.
[ "$(xprop -root _NET_ACTIVE_WINDOW)" = "$active_before" ] \
  || fail "the full alert took the focus: $(xprop -root _NET_ACTIVE_WINDOW), before $active_before"
xwininfo -id "$full" | grep -q 'Override Redirect State: yes' || fail "the window manager manages the alert"
! xprop -root _NET_CLIENT_LIST | grep -qi "$(printf '%#x' "$full")" || fail "the alert is listed to panels"
wait_until 20 sound_count_is 1 || fail "no full alert sound"
check_sound "$(find "$AMPELORA_SOUND_OUTPUT" -name '*.wav')" "$program_dir/sound-full.mp3"

# The screenshots the package ships (resources/screenshots): the main window, its frame included,
# and the settled alert. They are taken anew into $AMPELORA_SCREENSHOTS when it is set
# (tools/take-screenshots.sh), and otherwise must still show what the program shows.
shot() {
  local id=$1 name=$2 left top width height frame_left=0 frame_right=0 frame_top=0 frame_bottom=0
  left=$(xwininfo -id "$id" | sed -n 's/.*Absolute upper-left X: *//p')
  top=$(xwininfo -id "$id" | sed -n 's/.*Absolute upper-left Y: *//p')
  width=$(xwininfo -id "$id" | sed -n 's/.*Width: *//p')
  height=$(xwininfo -id "$id" | sed -n 's/.*Height: *//p')
  if xprop -id "$id" _NET_FRAME_EXTENTS | grep -q =; then
    read -r frame_left frame_right frame_top frame_bottom < <(xprop -id "$id" _NET_FRAME_EXTENTS \
      | sed -n 's/.*= *//p' | tr -d ',')
  fi
  import -window root -crop "$((width + frame_left + frame_right))x$((height + frame_top + frame_bottom))+$((left - frame_left))+$((top - frame_top))" \
    +repage "$work/$name.png"
  if [ -n "${AMPELORA_SCREENSHOTS:-}" ]; then
    cp "$work/$name.png" "$AMPELORA_SCREENSHOTS/$name.png"
    return
  fi
  local shipped=$AMPELORA_SHIPPED_SCREENSHOTS/$name.png difference
  [ "$(identify -format %wx%h "$shipped")" = "$(identify -format %wx%h "$work/$name.png")" ] \
    || fail "the shipped $name.png is $(identify -format %wx%h "$shipped"), the window now $(identify -format %wx%h "$work/$name.png")"
  # Up to a few per cent of pixels may differ, for the text of a font that hints differently.
  difference=$(compare -metric AE -fuzz 10% "$shipped" "$work/$name.png" null: 2>&1 || true)
  [ "${difference%%.*}" -le $((width * height / 30)) ] \
    || fail "the shipped $name.png no longer shows the window: $difference pixels differ"
}
sleep 0.5
shot "$(visible_main_window)" main-window
shot "$full" full-alert

# Unplugged and down to the low level: the low alert, lowest in the stack.
fake unplug
fake set 20
wait_until 10 sh -c "[ \$(find '$AMPELORA_SOUND_OUTPUT' -name '*.wav' | wc -l) -eq 2 ]" || fail "no low alert sound"
low=$(alert_windows | grep -v "^$full\$" | sed -n 1p)
[ -n "$low" ] || fail "no low alert window"
wait_until 5 in_corner "$low" || fail "the low alert did not settle in the bottom-right corner"
check_sound "$(ls -t "$AMPELORA_SOUND_OUTPUT"/*.wav | sed -n 1p)" "$program_dir/sound-low.mp3"

# Each alert leaves by itself after five seconds.
wait_until 15 alert_count_is 0 || fail "the alerts did not close themselves"
close_main_window
echo "alerts: passed"
