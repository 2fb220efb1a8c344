# A private desktop for the measuring tools, sourced by them: a screen, a window manager, a tray
# host and a sound server when there is one, private user folders, a fake battery, and helpers.
# Sets work (a scratch folder, removed at exit), pids (killed at exit), DISPLAY and sound_output.
work=$(mktemp -d)
pids=()
trap 'for p in "${pids[@]}"; do kill "$p" 2>/dev/null || true; done; wait 2>/dev/null; rm -rf "$work"' EXIT

export HOME=$work/home XDG_CONFIG_HOME=$work/home/.config XDG_STATE_HOME=$work/home/.local/state \
  XDG_RUNTIME_DIR=$work/run
mkdir -p "$HOME" "$XDG_RUNTIME_DIR" && chmod 700 "$XDG_RUNTIME_DIR"
unset QT_QPA_PLATFORM AMPELORA_SOUND_OUTPUT

# A desktop as a user has it: screen, window manager, tray host, and a sound server when there is one.
Xvfb -displayfd 3 -screen 0 1280x800x24 -nolisten tcp 3>"$work/display" 2>/dev/null &
pids+=($!)
for _ in $(seq 100); do [ -s "$work/display" ] && break; sleep 0.1; done
export DISPLAY=:$(cat "$work/display")
openbox --sm-disable >/dev/null 2>&1 &
pids+=($!)
trayer --edge top --align right --width 10 --height 24 --SetDockType true >/dev/null 2>&1 &
pids+=($!)
sound_output="GStreamer's automatic choice (no sound server)"
if command -v pulseaudio >/dev/null && gst-inspect-1.0 pulsesink >/dev/null 2>&1; then
  pulseaudio -n --daemonize=no --exit-idle-time=-1 -L "module-null-sink sink_name=measure" \
    -L module-native-protocol-unix -L module-always-sink >/dev/null 2>&1 &
  pids+=($!)
  sound_output="a private PulseAudio server with a null sink"
fi
sleep 2

export AMPELORA_POWER_SUPPLY_ROOT=$work/power
fake() { "$root/tools/fake-battery.sh" "$@" >/dev/null; }

settings_file() {
  printf '\xEF\xBB\xBF[Settings]\r\n'
  local line
  for line in "$@"; do printf '%s\r\n' "$line"; done
}
