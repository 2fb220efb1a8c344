#!/usr/bin/env bash
# Counts the system calls of one power-status reading, as the program makes one every second, on
# fake power-supply folders of one, two and three batteries beside a mains adapter: strace counts
# the calls of bench's ampelora_readings at two numbers of readings, and the difference over the
# readings between them is the cost of one, without what start-up costs.
# A measuring tool, not a test. Needs strace.
#
# usage: bench/syscalls-per-reading.sh [build folder]     (default: build)
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=${1:-$root/build}
readings=$build/bench/ampelora_readings
[ -x "$readings" ] || { echo "no $readings: build the project first" >&2; exit 1; }
command -v strace >/dev/null || { echo "strace is missing" >&2; exit 1; }

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
export AMPELORA_POWER_SUPPLY_ROOT=$work/power

# The system calls of COUNT readings, every thread's.
calls() {
  strace -f -qq -c -o "$work/summary" "$readings" "$1" || { echo "the readings failed" >&2; exit 1; }
  awk '$NF == "total" { print $(NF - 2) }' "$work/summary"
}

# A ThinkPad's battery in the energy family and its adapter; further batteries as copies of it.
"$root/tools/fake-battery.sh" layout thinkpad-x1-carbon-energy-discharging >/dev/null
printf '%-10s %s\n' batteries "system calls per reading"
previous=
for batteries in 1 2 3; do
  if [ "$batteries" -gt 1 ]; then
    cp -r "$AMPELORA_POWER_SUPPLY_ROOT/BAT0" "$AMPELORA_POWER_SUPPLY_ROOT/BAT$((batteries - 1))"
  fi
  few=$(calls 1000)
  many=$(calls 3000)
  per=$(awk -v few="$few" -v many="$many" 'BEGIN { printf "%.2f", (many - few) / 2000 }')
  growth=${previous:+ (+$(awk -v a="$per" -v b="$previous" 'BEGIN { printf "%.2f", a - b }'))}
  printf '%-10s %s%s\n' "$batteries" "$per" "$growth"
  previous=$per
done
