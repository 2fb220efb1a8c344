#!/usr/bin/env bash
# The battery details window on a real X screen with a window manager: it opens, its plot shows
# the charge line, the charging bands and both alert levels, and Escape closes it for good.
# Screenshots go to $AMPELORA_SCREENSHOTS when it is set.
source "$(dirname "$0")/../e2e/screen.sh"

: "${AMPELORA_SHOWDETAILS:?the path of the showdetails driver}"

start_screen

"$AMPELORA_SHOWDETAILS" >"$work/log" 2>"$work/errors" &
details_pid=$!
pids+=($details_pid)
details_window() {
  xdotool search --onlyvisible --name '^Battery Details$' 2>/dev/null | sed -n 1p || true
}
has_window() { [ -n "$(details_window)" ]; }
wait_until 10 has_window || fail "the details window did not appear"
window=$(details_window)
# Framed, centred and painted.
sleep 1
info=$(xwininfo -id "$window")
left=$(sed -n 's/.*Absolute upper-left X: *//p' <<<"$info")
top=$(sed -n 's/.*Absolute upper-left Y: *//p' <<<"$info")
width=$(sed -n 's/.*Width: *//p' <<<"$info")
height=$(sed -n 's/.*Height: *//p' <<<"$info")
[ "$left" -ge 0 ] && [ "$top" -ge 0 ] && [ $((left + width)) -le 1280 ] \
  && [ $((top + height)) -le 800 ] || fail "the window at ${width}x${height}+$left+$top leaves the screen"
read -r _ plot_left plot_top plot_width plot_height < <(grep '^plot ' "$work/log")

import -window root -crop "${width}x${height}+$left+$top" +repage "$work/details.png"
if [ -n "${AMPELORA_SCREENSHOTS:-}" ]; then
  mkdir -p "$AMPELORA_SCREENSHOTS"
  cp "$work/details.png" "$AMPELORA_SCREENSHOTS/details.png"
fi
convert "$work/details.png" -crop "${plot_width}x${plot_height}+$plot_left+$plot_top" +repage \
  -depth 8 "rgb:$work/plot.rgb"
# Each part of the plot in its own colour: the charge line, a charging band over the white
# background, and the full and low levels' dashes.
python3 - "$work/plot.rgb" <<'PYTHON' || fail "the plot lacks a part"
import sys
shot = open(sys.argv[1], 'rb').read()
pixels = [tuple(shot[i:i + 3]) for i in range(0, len(shot), 3)]
parts = {'charge line': ((0, 102, 204), 300), 'charging band': ((205, 232, 206), 1000),
         'full level': ((0, 140, 0), 60), 'low level': ((204, 40, 40), 60)}
for name, (colour, least) in parts.items():
    count = sum(1 for pixel in pixels if max(abs(a - b) for a, b in zip(pixel, colour)) <= 8)
    print(f"{name}: {count} pixels")
    if count < least:
        sys.exit(f"{name}: {count} pixels, fewer than {least}")
PYTHON

xdotool windowactivate --sync "$window" key Escape
wait_until 5 grep -q '^closed' "$work/log" || fail "Escape did not close and delete the window"
wait_until 5 sh -c "! kill -0 $details_pid 2>/dev/null" || fail "the driver did not end"
echo "detailswindow_screen: passed"
