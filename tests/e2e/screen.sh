# Shared set-up of every test that drives real windows: private user folders, a cleanup of all it
# starts, a failure that leaves a screenshot, and a private X screen with a window manager.
# Sourced by lib.sh and by the screen tests of single windows.
set -euo pipefail

work=$(mktemp -d)
pids=()

cleanup() {
  local status=$?
  for pid in "${pids[@]}"; do kill "$pid" 2>/dev/null || true; done
  wait 2>/dev/null || true
  rm -rf "$work"
  exit $status
}
trap cleanup EXIT

fail() {
  echo "FAIL: $*" >&2
  [ -z "${DISPLAY:-}" ] || xwininfo -root -tree 2>/dev/null | grep -i -E 'ampelora|trayer|panel' >&2 || true
  if [ -n "${DISPLAY:-}" ]; then
    import -window root "${TMPDIR:-/tmp}/ampelora-e2e-failure-$$.png" 2>/dev/null \
      && echo "screenshot: ${TMPDIR:-/tmp}/ampelora-e2e-failure-$$.png" >&2
  fi
  exit 1
}

# Polls a command until it succeeds; fails the test after $1 seconds.
wait_until() {
  local seconds=$1; shift
  local deadline=$((SECONDS + seconds))
  until "$@"; do
    [ $SECONDS -lt $deadline ] || return 1
    sleep 0.1
  done
}

export HOME=$work/home XDG_CONFIG_HOME=$work/home/.config XDG_STATE_HOME=$work/home/.local/state \
  XDG_RUNTIME_DIR=$work/runtime
mkdir -p "$HOME" "$XDG_RUNTIME_DIR" && chmod 700 "$XDG_RUNTIME_DIR"
unset QT_QPA_PLATFORM

# start_bus NAME: a bus daemon of the test's own, without the machine's activatable services, so
# that only what the test starts answers on it; its address is then in $work/NAME.address (see
# bus_address).
start_bus() {
  dbus-daemon --config-file="$(dirname "${BASH_SOURCE[0]}")/../privatebus.conf" --fork \
    --print-address=1 --print-pid=2 >"$work/$1.address" 2>"$work/$1.pid" \
    || fail "the bus $1 did not start"
  # Collected here, in the test's own shell, so that the cleanup ends it.
  pids+=("$(cat "$work/$1.pid")")
}
bus_address() { cat "$work/$1.address"; }

# A session bus of the test's own, as a desktop session has one: nothing the program asks of the
# desktop (a notification, the tray's host) reaches the machine's own session.
start_bus session
DBUS_SESSION_BUS_ADDRESS=$(bus_address session)
export DBUS_SESSION_BUS_ADDRESS

# A private X screen with a window manager: openbox unless $1 names jwm, which, unlike openbox,
# draws only the title bar buttons a window's hints ask for.
start_screen() {
  local fd_file=$work/display
  Xvfb -displayfd 3 -screen 0 1280x800x24 -nolisten tcp 3>"$fd_file" 2>/dev/null &
  pids+=($!)
  wait_until 10 test -s "$fd_file" || fail "Xvfb did not start"
  export DISPLAY=:$(cat "$fd_file")
  if [ "${1:-openbox}" = jwm ]; then
    # An empty configuration: jwm's own would start a panel and a clock.
    printf '<?xml version="1.0"?>\n<JWM/>\n' >"$work/jwmrc"
    jwm -f "$work/jwmrc" >/dev/null 2>&1 &
  else
    openbox --sm-disable >/dev/null 2>&1 &
  fi
  pids+=($!)
  wait_until 10 sh -c 'xprop -root _NET_SUPPORTING_WM_CHECK | grep -q "window id"' \
    || fail "the window manager did not start"
}
