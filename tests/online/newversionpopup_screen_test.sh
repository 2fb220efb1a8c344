#!/usr/bin/env bash
# The update popup on a real X screen with a window manager, as a user meets it: its place in the
# top-right corner, on top and without the focus; the link's hover colour; dragging by the icon;
# a click on the link handing the download address, or for anything but a web address the
# maker's home page, to the desktop's opener (a fake that records its arguments).
# Screenshots go to $AMPELORA_SCREENSHOTS when it is set.
source "$(dirname "$0")/../e2e/screen.sh"

: "${AMPELORA_SHOWPOPUP:?the path of the showpopup driver}"
: "${AMPELORA_WEB_SITE?the web site the build names, empty for none}"

# The desktop's opener, faked: one line per call, "<number of arguments>:<arguments>".
mkdir -p "$work/bin"
printf '#!/bin/sh\nprintf "%%s:%%s\\n" "$#" "$*" >> %s/opened.txt\n' "$work" > "$work/bin/xdg-open"
chmod +x "$work/bin/xdg-open"
export PATH=$work/bin:$PATH

start_screen

shot() {
  [ -n "${AMPELORA_SCREENSHOTS:-}" ] || return 0
  mkdir -p "$AMPELORA_SCREENSHOTS"
  import -window root "$AMPELORA_SCREENSHOTS/$1.png"
}

popup_window() { xdotool search --onlyvisible --name '^UPDATE AVAILABLE$' 2>/dev/null | sed -n 1p || true; }
has_popup() { [ -n "$(popup_window)" ]; }
no_popup() { [ -z "$(popup_window)" ]; }

# Shows a popup for the download address $1; its window is $popup, its place $left,$top.
show_popup() {
  : > "$work/opened.txt"
  "$AMPELORA_SHOWPOPUP" 2.5 "$1" >"$work/popup.log" 2>&1 &
  popup_pid=$!
  pids+=($popup_pid)
  wait_until 10 has_popup || fail "the popup did not appear"
  popup=$(popup_window)
  # The opening animation lasts 100 ms.
  sleep 0.3
  read_place
}

read_place() {
  eval "$(xdotool getwindowgeometry --shell "$popup")"
  left=$X top=$Y
  [ "$WIDTH" = 320 ] && [ "$HEIGHT" = 68 ] || fail "the popup is ${WIDTH}x$HEIGHT, not 320x68"
}

# Pixels of the link area in the style's highlight colour (the classic palette's #0078D7).
link_colours() {
  import -window root -crop "230x44+$((left + 67))+$((top + 23))" -depth 8 txt:- | awk 'NR > 1 { print $3 }'
}
highlighted_link_pixels() { link_colours | grep -c -i '^#0078D7' || true; }

stop_popup() {
  kill "$popup_pid"
  wait "$popup_pid" 2>/dev/null || true
}

show_popup https://example.com/get/Ampelora-2.5.tar.gz
[ "$left,$top" = "955,5" ] || fail "the popup is at $left,$top, not 5 px from the top-right corner (955,5)"
xprop -id "$popup" _NET_WM_STATE | grep -q _NET_WM_STATE_ABOVE || fail "the popup is not kept on top"
active=$(xprop -root _NET_ACTIVE_WINDOW | sed -n 's/.*# \(0x[0-9a-f]*\).*/\1/p')
[ "$((active))" != "$((popup))" ] || fail "the popup took the focus"
shot popup

# The pointer on the link colours it within the 100 ms of a link tick.
xdotool mousemove 640 400
sleep 0.3
[ "$(highlighted_link_pixels)" -eq 0 ] || fail "the link is highlighted without the pointer on it"
xdotool mousemove $((left + 67 + 115)) $((top + 1 + 44))
sleep 0.3
[ "$(highlighted_link_pixels)" -gt 20 ] || fail "the link did not take the highlight colour: $(link_colours | sort | uniq -c | sort -rn | head -4 | tr -s ' \n' ' ')"
shot popup-hover

# Dragged by its icon, it moves with the pointer; its size stays.
xdotool mousemove $((left + 34)) $((top + 34)) sleep 0.1 mousedown 1 sleep 0.1 \
  mousemove $((left + 34 - 300)) $((top + 34 + 200)) sleep 0.1 mouseup 1
sleep 0.3
read_place
[ "$left,$top" = "655,205" ] || fail "dragging by the icon moved the popup to $left,$top, not 655,205"

# A click on the link opens the download address and closes the popup.
xdotool mousemove $((left + 67 + 115)) $((top + 1 + 44)) sleep 0.1 click 1
wait_until 10 no_popup || fail "the popup stayed after its link was clicked"
wait_until 10 test -s "$work/opened.txt" || fail "the link opened nothing"
[ "$(cat "$work/opened.txt")" = "1:https://example.com/get/Ampelora-2.5.tar.gz" ] \
  || fail "the link opened $(cat "$work/opened.txt")"
kill -0 "$popup_pid" || fail "the program ended with the popup"
stop_popup

# An address that is not a web address opens the maker's home page instead, or nothing when the
# build names no web site; the opener is refused before the popup closes.
show_popup "file:///etc/passwd"
xdotool mousemove $((left + 67 + 115)) $((top + 1 + 44)) sleep 0.1 click 1
wait_until 10 no_popup || fail "the popup stayed after its link was clicked"
if [ -n "$AMPELORA_WEB_SITE" ]; then
  wait_until 10 test -s "$work/opened.txt" || fail "the link opened nothing"
  [ "$(cat "$work/opened.txt")" = "1:$AMPELORA_WEB_SITE/" ] \
    || fail "a file address opened $(cat "$work/opened.txt"), not the home page"
else
  [ ! -s "$work/opened.txt" ] || fail "a file address opened $(cat "$work/opened.txt")"
fi
stop_popup
echo "newversionpopup_screen: passed"
