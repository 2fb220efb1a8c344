#!/usr/bin/env bash
# Runs the real program on a fake battery for a while under a private X screen and prints the
# CPU time it used and its peak memory, to compare with other battery monitors.
# Usage: tools/measure-resources.sh [seconds] [path/to/ampelora]
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
seconds=${1:-60}
exe=${2:-$root/build/ampelora}
[ -x "$exe" ] || { echo "build the program first (scripts/build.sh): $exe not found" >&2; exit 1; }

work=$(mktemp -d)
pids=()
trap 'for p in "${pids[@]}"; do kill "$p" 2>/dev/null || true; done; wait 2>/dev/null; rm -rf "$work"' EXIT

Xvfb -displayfd 3 -screen 0 1280x800x24 -nolisten tcp 3>"$work/display" 2>/dev/null &
pids+=($!)
for _ in $(seq 100); do [ -s "$work/display" ] && break; sleep 0.1; done
export DISPLAY=:$(cat "$work/display") HOME=$work XDG_CONFIG_HOME=$work/config XDG_RUNTIME_DIR=$work/run
mkdir -p "$XDG_RUNTIME_DIR" && chmod 700 "$XDG_RUNTIME_DIR"

export AMPELORA_POWER_SUPPLY_ROOT=$work/power
"$root/tools/fake-battery.sh" init >/dev/null

mkdir -p "$work/program" && cp "$exe" "$work/program/ampelora"
"$work/program/ampelora" >/dev/null 2>&1 &
app=$!
pids+=($app)
sleep "$seconds"

ticks=$(getconf CLK_TCK)
read -r utime stime < <(awk '{print $14, $15}' "/proc/$app/stat")
peak_kb=$(awk '/^VmHWM:/ {print $2}' "/proc/$app/status")
awk -v u="$utime" -v s="$stime" -v t="$ticks" -v secs="$seconds" -v kb="$peak_kb" 'BEGIN {
  cpu = (u + s) / t
  printf "ran %d s: CPU time %.2f s (user %.2f, system %.2f), %.3f %% of one core; peak memory %.1f MiB\n",
         secs, cpu, u / t, s / t, 100 * cpu / secs, kb / 1024
}'
