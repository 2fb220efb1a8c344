#!/usr/bin/env bash
# Soak: the real program on a private desktop for a long while (default 10 minutes) on a fake
# battery that keeps raising alerts, and its memory, open files and threads at the start, once
# every kind of alert has come, and at the end. Plugged in above the full level the full alert
# comes every 30 s; unplugged, the charge falls one percent every 2 s below the low level, so a low
# alert comes at each step; at 20 % it counts down the critical level's minute, and at 18 % it waits
# for the action, Suspend, which logind's stand-in on a system bus of the soak's own takes: once
# each discharge. The full alert's sound is a file no decoder can play, so the desktop's simple
# player takes over each time.
# A measuring tool, not a test. Usage: tools/soak.sh [seconds] [path/to/ampelora]
# Needs python3-dbusmock (for logind's stand-in), dbus-daemon and gdbus.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
seconds=${1:-600}
program=${2:-$root/build/ampelora}
[ -x "$program" ] || { echo "build the program first (scripts/build.sh): $program not found" >&2; exit 1; }

source "$root/tools/desktop-session.sh"

dir=$work/program
mkdir -p "$dir"
cp "$program" "$dir/ampelora"
cp "$(dirname "$program")"/sound-*.mp3 "$dir/" 2>/dev/null || true
echo "not a sound" >"$dir/broken.mp3"
settings_file AlertFull=ON AlertLow=ON AlertLowPercent=40 "SoundFullBattery=$dir/broken.mp3" \
  CriticalAction=Suspend CriticalPercent=20 >"$dir/settings.ini"
fake init
fake set 95

# logind's stand-in, which writes down each Suspend asked of it and suspends nothing.
export DBUS_SYSTEM_BUS_ADDRESS
DBUS_SYSTEM_BUS_ADDRESS=$(dbus-daemon --session --fork --print-address=1 --print-pid=3 \
  3>"$work/system-bus.pid")
pids+=("$(cat "$work/system-bus.pid")")
DBUS_SESSION_BUS_ADDRESS=$DBUS_SYSTEM_BUS_ADDRESS /usr/bin/python3 -m dbusmock --template logind \
  --logfile "$work/logind.log" >/dev/null 2>&1 &
pids+=($!)
for _ in $(seq 100); do
  gdbus call --address "$DBUS_SYSTEM_BUS_ADDRESS" --dest org.freedesktop.DBus \
    --object-path /org/freedesktop/DBus --method org.freedesktop.DBus.NameHasOwner \
    org.freedesktop.login1 2>/dev/null | grep -q true && break
  sleep 0.1
done

"$dir/ampelora" >"$work/ampelora.log" 2>&1 &
app=$!
pids+=($app)

figures() {
  local rss fds threads
  rss=$(awk '/^VmRSS:/ {print $2}' "/proc/$app/status")
  threads=$(awk '/^Threads:/ {print $2}' "/proc/$app/status")
  fds=$(find "/proc/$app/fd" -mindepth 1 -maxdepth 1 | wc -l)
  printf '%-6s RSS %6.1f MiB, %3d open files, %2d threads\n' "$1" "$(awk -v k="$rss" 'BEGIN {print k / 1024}')" "$fds" "$threads"
}

# Counted once the alerts of the moment have closed and their sounds ended; the charge stays put.
quiet_figures() {
  sleep 8
  figures "$1"
}

quiet_figures start
end=$((SECONDS + seconds))
alerts=0
cycles=0
discharges=0
while [ $SECONDS -lt $end ]; do
  # After one round every kind of alert and sound has come once: what grows after that is growth.
  [ $cycles -ne 1 ] || quiet_figures warm
  cycles=$((cycles + 1))
  # 70 s plugged in above the full level: the alert at once and twice more.
  fake plug
  fake set 95
  sleep 70
  alerts=$((alerts + 3))
  # Unplugged, down from 45 to 18: a low alert at each step from 40 on, the countdown from 20, and
  # the action at 18 once the minute is over.
  fake unplug
  for percent in $(seq 45 -1 18); do
    [ $SECONDS -lt $end ] || break
    fake set "$percent"
    [ "$percent" -gt 40 ] || alerts=$((alerts + 1))
    sleep 2
  done
  [ $SECONDS -lt $end ] || break
  sleep 65
  discharges=$((discharges + 1))
done
kill -0 "$app" 2>/dev/null || { echo "the program ended early:" >&2; cat "$work/ampelora.log" >&2; exit 1; }
quiet_figures end
awk -v k="$(awk '/^VmHWM:/ {print $2}' "/proc/$app/status")" 'BEGIN {printf "peak   %.1f MiB\n", k / 1024}'
echo "about $alerts alerts in $seconds s; sound: $sound_output"
echo "$discharges discharges through the critical level, $(grep -c ' Suspend ' "$work/logind.log" || true) Suspend asked"
