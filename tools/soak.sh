#!/usr/bin/env bash
# Soak: the real program on a private desktop for a long while (default 10 minutes) on a fake
# battery that keeps raising alerts, and its memory, open files and threads at the start, once
# every kind of alert has come, and at the end. Plugged in above the full level the full alert
# comes every 30 s; unplugged, the charge falls one percent every 2 s below the low level, so a low
# alert comes at each step. The full alert's sound is a file no decoder can play, so the
# desktop's simple player takes over each time.
# A measuring tool, not a test. Usage: tools/soak.sh [seconds] [path/to/ampelora]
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
  >"$dir/settings.ini"
fake init
fake set 95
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
while [ $SECONDS -lt $end ]; do
  # After one round every kind of alert and sound has come once: what grows after that is growth.
  [ $cycles -ne 1 ] || quiet_figures warm
  cycles=$((cycles + 1))
  # 70 s plugged in above the full level: the alert at once and twice more.
  fake plug
  fake set 95
  sleep 70
  alerts=$((alerts + 3))
  # Unplugged, down from 45 to 30: a low alert at each step from 40 on.
  fake unplug
  for percent in $(seq 45 -1 30); do
    [ $SECONDS -lt $end ] || break
    fake set "$percent"
    [ "$percent" -gt 40 ] || alerts=$((alerts + 1))
    sleep 2
  done
done
kill -0 "$app" 2>/dev/null || { echo "the program ended early:" >&2; cat "$work/ampelora.log" >&2; exit 1; }
quiet_figures end
awk -v k="$(awk '/^VmHWM:/ {print $2}' "/proc/$app/status")" 'BEGIN {printf "peak   %.1f MiB\n", k / 1024}'
echo "about $alerts alerts in $seconds s; sound: $sound_output"
