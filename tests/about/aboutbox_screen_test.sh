#!/usr/bin/env bash
# The about box on a real X screen with a window manager, as a user meets it: the rain of green
# letters on the margins and never over the panel, the Info menu that a second click closes
# without opening again, the picture uncovered by a double-click on the icon, and Escape closing.
# Screenshots go to $AMPELORA_SCREENSHOTS when it is set.
source "$(dirname "$0")/../e2e/screen.sh"

: "${AMPELORA_SHOWABOUT:?the path of the showabout driver}"

start_screen

"$AMPELORA_SHOWABOUT" https://example.com >"$work/log" 2>"$work/errors" &
box_pid=$!
pids+=($box_pid)
box_window() { xdotool search --onlyvisible --name '^About Ampelora$' 2>/dev/null | sed -n 1p || true; }
has_box() { [ -n "$(box_window)" ]; }
wait_until 10 has_box || fail "the about box did not appear"
box=$(box_window)
# The client area's place on the screen (xdotool's geometry counts the frame in), once the window
# manager has framed the box and the box has centred its frame.
sleep 1
left=$(xwininfo -id "$box" | sed -n 's/.*Absolute upper-left X: *//p')
top=$(xwininfo -id "$box" | sed -n 's/.*Absolute upper-left Y: *//p')
size=$(xwininfo -id "$box" | sed -n 's/.*Width: *//p')x$(xwininfo -id "$box" | sed -n 's/.*Height: *//p')
[ "$size" = 446x374 ] || fail "the box is $size, not 446x374"
# The frame, title bar and borders included, is centred on the 1280x800 screen.
read -r frame_left frame_right frame_top frame_bottom < <(xprop -id "$box" _NET_FRAME_EXTENTS \
  | sed -n 's/.*= *//p' | tr -d ',')
frame_centre_x=$(( (left - frame_left + left + 446 + frame_right) / 2 ))
frame_centre_y=$(( (top - frame_top + top + 374 + frame_bottom) / 2 ))
[ "$frame_centre_x" -ge 639 ] && [ "$frame_centre_x" -le 641 ] && [ "$frame_centre_y" -ge 399 ] \
  && [ "$frame_centre_y" -le 401 ] || fail "the frame's centre is at $frame_centre_x,$frame_centre_y"

# The client area as raw RGB bytes in $work/$1.rgb, and as a screenshot when asked.
grab() {
  import -window root -crop "446x374+$left+$top" +repage "$work/$1.png"
  convert "$work/$1.png" -depth 8 "rgb:$work/$1.rgb"
  if [ -n "${AMPELORA_SCREENSHOTS:-}" ]; then
    mkdir -p "$AMPELORA_SCREENSHOTS"
    cp "$work/$1.png" "$AMPELORA_SCREENSHOTS/about-$1.png"
  fi
}

sleep 1
grab rain1
sleep 0.5
grab rain2
# Rain pixels have the rain's hues: green first, red about 0.59 of it, blue about 0.39.
python3 - "$work/rain1.rgb" "$work/rain2.rgb" <<'PYTHON' || fail "the rain is not where it belongs"
import sys
width, height = 446, 374
panel = (48, 42, 48 + 350, 42 + 291)
shots = [open(name, 'rb').read() for name in sys.argv[1:3]]
def pixel(shot, x, y):
    i = 3 * (y * width + x)
    return tuple(shot[i:i + 3])
def rain_hue(r, g, b):
    return g >= 40 and 0.45 * g <= r <= 0.72 * g and 0.28 * g <= b <= 0.5 * g
in_margins = 0
for y in range(height):
    for x in range(width):
        inside = panel[0] <= x < panel[2] and panel[1] <= y < panel[3]
        first, second = pixel(shots[0], x, y), pixel(shots[1], x, y)
        if inside and first != second:
            sys.exit(f"the panel changed at {x},{y}: {first} then {second}")
        if not inside and rain_hue(*first):
            in_margins += 1
        if not inside and first != (0, 0, 0) and not rain_hue(*first) and max(first) > 60:
            sys.exit(f"a margin pixel at {x},{y} is {first}, no rain colour")
changed = sum(1 for y in range(height) for x in range(width)
              if not (panel[0] <= x < panel[2] and panel[1] <= y < panel[3])
              and pixel(shots[0], x, y) != pixel(shots[1], x, y))
print(f"rain pixels in the margins: {in_margins}, changed in half a second: {changed}")
if in_margins < 300 or changed < 300:
    sys.exit("too little rain in the margins")
PYTHON

# Info opens its menu; a second click on Info closes it without opening it again; a third opens it.
menu_events() { grep -c '^menu' "$work/log" || true; }
xdotool mousemove $((left + 48 + 177 + 61)) $((top + 42 + 226 + 16))
xdotool click 1
wait_until 5 sh -c "grep -q '^menu shown' '$work/log'" || fail "Info opened no menu"
sleep 0.3
grab menu
xdotool click 1
wait_until 5 sh -c "grep -q '^menu hidden' '$work/log'" || fail "the second click left the menu open"
sleep 0.5
[ "$(menu_events)" = 2 ] || fail "the second click opened the menu again: $(tr '\n' ' ' < "$work/log")"
xdotool click 1
wait_until 5 sh -c "[ \$(grep -c '^menu shown' '$work/log') = 2 ]" || fail "a third click opened no menu"
xdotool key Escape
wait_until 5 sh -c "[ \$(grep -c '^menu hidden' '$work/log') = 2 ]" || fail "Escape left the menu open"

# A double-click on the icon slides the panel out and uncovers the picture (its night sky here).
xdotool mousemove $((left + 48 + 10 + 16)) $((top + 42 + 123 + 16)) click --repeat 2 --delay 80 1
sleep 1.5
grab picture
python3 - "$work/picture.rgb" <<'PYTHON' || fail "the picture was not uncovered"
import sys
shot = open(sys.argv[1], 'rb').read()
i = 3 * ((77 + 3 + 20) * 446 + 61 + 2 + 20)
sky = tuple(shot[i:i + 3])
if sky != (0x0b, 0x16, 0x30):
    sys.exit(f"the picture's corner is {sky}, not its sky")
PYTHON

xdotool key Escape
wait_until 5 sh -c "! kill -0 $box_pid 2>/dev/null" || fail "Escape did not close the box"
grep -q '^closed' "$work/log" || fail "the box did not close cleanly"
echo "aboutbox_screen: passed"
