# Shared set-up of the end-to-end tests: on top of the private X screen and user folders of
# screen.sh, a tray host, a machine of the test's own and a program folder. Sourced by each test.
source "$(dirname "${BASH_SOURCE[0]}")/screen.sh"

: "${AMPELORA_EXE:?the path of the built program}"

# A machine of the test's own: no power supply at all until a test makes one; sounds go to files.
export AMPELORA_POWER_SUPPLY_ROOT=$work/power AMPELORA_SOUND_OUTPUT=$work/sound
mkdir -p "$AMPELORA_POWER_SUPPLY_ROOT" "$AMPELORA_SOUND_OUTPUT"

# No system bus unless a test starts one of its own (buses.sh): the program's requests to suspend
# never reach the machine's.
export DBUS_SYSTEM_BUS_ADDRESS=unix:path=$work/no-system-bus

# The program in a folder of its own, since its settings live beside it when it can write there.
program_dir=$work/program
mkdir -p "$program_dir"
cp "$AMPELORA_EXE" "$program_dir/ampelora"
cp "$(dirname "$AMPELORA_EXE")"/sound-*.mp3 "$(dirname "$AMPELORA_EXE")"/help.html "$program_dir/"
cp -r "$(dirname "$AMPELORA_EXE")"/Languages "$program_dir/"
# English unless a test asks for another language.
unset LANGUAGE LC_ALL LC_MESSAGES
export LANG=C.UTF-8

# Sets the fake battery: init, set N, unplug, ... (tools/fake-battery.sh).
fake() { "$(dirname "${BASH_SOURCE[0]}")/../../tools/fake-battery.sh" "$@" >/dev/null; }

# The sounds played so far, each recorded to a file of its own.
sound_count() { find "$AMPELORA_SOUND_OUTPUT" -name '*.wav' | wc -l; }
sound_count_is() { [ "$(sound_count)" -eq "$1" ]; }

# Plugged in at 95 %, with the full alert on and the settings lines given: the full alert is due
# from the start and repeats every 30 s.
full_alert_due() {
  fake init
  fake set 95
  settings_file AlertFull=ON "$@" >"$program_dir/settings.ini"
}

# Starts a tray host; its process id is in $tray_pid.
start_tray() {
  trayer --edge top --align right --width 10 --height 24 --SetDockType true >/dev/null 2>&1 &
  tray_pid=$!
  pids+=($tray_pid)
  wait_until 10 sh -c 'xprop -root | grep -q "^_NET_SYSTEM_TRAY_S0\|MANAGER"' || true
  wait_until 10 xdotool search --class trayer >/dev/null || fail "the tray host did not start"
}

# As root every folder is writable; the program runs without that power, as a user's would.
app_launcher=()
if [ "$(id -u)" -eq 0 ]; then
  app_launcher=(setpriv --inh-caps=-dac_override,-dac_read_search
                --bounding-set=-dac_override,-dac_read_search)
fi

# Starts the program with the given arguments; its process id is in $app_pid.
start_app() {
  "${app_launcher[@]}" "$program_dir/ampelora" "$@" >"$work/app.log" 2>&1 &
  app_pid=$!
  pids+=($app_pid)
}

MAIN_TITLE='^ZELVION - Ampelora$'
# Message boxes carry the application title.
BOX_TITLE='^Ampelora$'

error_box() {
  xdotool search --onlyvisible --name "$BOX_TITLE" 2>/dev/null | sed -n 1p || true
}

# Waits for an error box and answers it with OK.
confirm_error_box() {
  wait_until 20 sh -c "xdotool search --onlyvisible --name '$BOX_TITLE' >/dev/null 2>&1" \
    || fail "${1:-an error box} did not appear"
  xdotool windowactivate --sync "$(error_box)" key Return
  wait_until 10 sh -c "! xdotool search --onlyvisible --name '$BOX_TITLE' >/dev/null 2>&1" \
    || fail "the error box did not close"
}

# The program's main windows (notifications carry the same title, as utility windows); extra
# arguments go to xdotool search, e.g. --onlyvisible.
main_windows() {
  local id type
  for id in $(xdotool search "$@" --name "$MAIN_TITLE" 2>/dev/null || true); do
    type=$(xprop -id "$id" _NET_WM_WINDOW_TYPE 2>/dev/null)
    if [[ $type == *_NET_WM_WINDOW_TYPE_NORMAL* && $type != *_NET_WM_WINDOW_TYPE_UTILITY* ]]; then
      echo "$id"
    fi
  done
}

visible_main_window() {
  main_windows --onlyvisible | sed -n 1p
}

any_main_window() {
  main_windows | sed -n 1p
}

# The alert windows carry the main window's title, as utility windows.
alert_windows() {
  local id
  for id in $(xdotool search --onlyvisible --name "$MAIN_TITLE" 2>/dev/null || true); do
    if xprop -id "$id" _NET_WM_WINDOW_TYPE 2>/dev/null | grep -q '_NET_WM_WINDOW_TYPE_UTILITY'; then
      echo "$id"
    fi
  done
}
alert_count_is() { [ "$(alert_windows | wc -l)" -eq "$1" ]; }

has_main_window() { [ -n "$(any_main_window)" ]; }
has_visible_main_window() { [ -n "$(visible_main_window)" ]; }

# Created, whether or not still on screen (a start to the tray hides it within 100 ms).
wait_for_main_window_created() {
  wait_until 20 has_main_window || fail "the main window was not created"
}

wait_for_main_window() {
  wait_until "${1:-20}" has_visible_main_window || fail "the main window did not appear"
}

# The ICCCM state the window manager gave the main window: Normal, Iconic or Withdrawn.
main_window_state() {
  local id
  id=$(any_main_window)
  [ -n "$id" ] || { echo none; return; }
  xprop -id "$id" WM_STATE 2>/dev/null | sed -n 's/.*window state: \(.*\)/\1/p' | sed -n 1p
}

settings_file() {
  printf '\xEF\xBB\xBF[Settings]\r\n'
  local line
  for line in "$@"; do printf '%s\r\n' "$line"; done
  printf '\r\n'
}

# The program's icon as the tray host shows it: viewable, inside the tray panel.
tray_icon_window() {
  local panel id
  panel=$(xwininfo -root -tree 2>/dev/null | sed -n 's/^ *\(0x[0-9a-f]*\) "panel": ("panel" "trayer").*/\1/p' | sed -n 1p)
  [ -n "$panel" ] || return 0
  for id in $(xwininfo -tree -id "$panel" 2>/dev/null | sed -n 's/^ *\(0x[0-9a-f]*\) "Ampelora": ("ampelora".*/\1/p'); do
    if xwininfo -id "$id" 2>/dev/null | grep -q 'Map State: IsViewable'; then
      echo "$id"
      return 0
    fi
  done
}

# Clicks the tray icon with mouse button $1 (1, the left one, unless told).
click_tray_icon() {
  local id
  id=$(tray_icon_window)
  [ -n "$id" ] || fail "no tray icon to click"
  # The tray host drops clicks that come while it is still embedding a new icon, and a pointer
  # that is already there when the icon appears gives it no enter event: come from elsewhere.
  sleep 0.3
  xdotool mousemove 640 400 sleep 0.1 mousemove --window "$id" 11 11 sleep 0.1 click "${1:-1}"
}

# Ends the program by its window's close button (through the window manager) and checks that
# it exits cleanly. A minimised window is brought back first.
close_main_window() {
  local id attempt
  id=$(any_main_window)
  [ -n "$id" ] || fail "no main window to close"
  # On a loaded machine the window manager now and then misses the key, while the program idles
  # in its event loop: asked once more, the close comes.
  for attempt in 1 2; do
    xdotool windowactivate --sync "$id" key --clearmodifiers alt+F4 2>/dev/null || true
    wait_until 5 sh -c "! kill -0 $app_pid 2>/dev/null" && break
  done
  ! kill -0 "$app_pid" 2>/dev/null || fail "the program did not end"
  wait "$app_pid" || fail "the program ended with status $?"
}
