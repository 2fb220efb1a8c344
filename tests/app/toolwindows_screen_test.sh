#!/usr/bin/env bash
# The tool windows (the about box, the feedback dialog, the language dialog) ask the window
# manager for a close button only: their Motif hints offer neither minimise nor maximise, and
# a window manager that follows the hints (jwm) allows neither. Openbox 3.6 lets Motif hints take
# away only moving and resizing: it refuses to maximise these fixed-size windows but still draws
# the button's place, and it keeps minimise for every dialog, utility and normal window.
source "$(dirname "$0")/../e2e/screen.sh"

: "${AMPELORA_SHOWTOOLWINDOWS:?the path of the showtoolwindows driver}"

start_screen jwm

"$AMPELORA_SHOWTOOLWINDOWS" >"$work/log" 2>"$work/errors" &
pids+=($!)
wait_until 10 grep -q '^shown' "$work/log" || fail "the tool windows did not show"

for title in 'About Ampelora' 'Ampelora feedback' 'Language'; do
  window_has_title() { xdotool search --onlyvisible --name "^$title\$" >/dev/null 2>&1; }
  wait_until 10 window_has_title || fail "no window \"$title\""
  id=$(xdotool search --onlyvisible --name "^$title\$" | sed -n 1p)
  # flags, functions, decorations: minimise and maximise are 0x8 and 0x10 among the functions,
  # 0x20 and 0x40 among the decorations.
  read -r flags functions decorations < <(xprop -id "$id" _MOTIF_WM_HINTS \
    | sed -n 's/.*= *//p' | tr -d ',' | cut -d' ' -f1-3)
  (( flags & 1 && flags & 2 )) || fail "\"$title\" sets no functions or decorations: $flags"
  (( !(functions & 0x18) && !(functions & 1) )) \
    || fail "\"$title\" offers minimise or maximise: functions $functions"
  (( !(decorations & 0x60) && !(decorations & 1) )) \
    || fail "\"$title\" asks for minimise or maximise buttons: decorations $decorations"
  (( functions & 0x20 )) || fail "\"$title\" has no close function: $functions"
  wait_until 5 sh -c "xprop -id $id _NET_WM_ALLOWED_ACTIONS | grep -q _NET_WM_ACTION_CLOSE" \
    || fail "the window manager allows \"$title\" no close"
  actions=$(xprop -id "$id" _NET_WM_ALLOWED_ACTIONS)
  if grep -q -E 'MINIMIZE|MAXIMIZE' <<<"$actions"; then
    fail "the window manager allows \"$title\" more than closing: $actions"
  fi
done
echo "toolwindows_screen: passed"
