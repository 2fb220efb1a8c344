#!/usr/bin/env bash
# Times `ampelora --status` and `ampelora --status --json` with hyperfine on a two-battery fake
# laptop (tools/fake-battery.sh's battery, twice), as a status bar runs it every few seconds.
# usage: tools/measure-status.sh [path/to/ampelora]
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
program=${1:-$root/build/ampelora}
command -v hyperfine >/dev/null || { echo "measure-status: hyperfine is missing (apt install hyperfine)" >&2; exit 1; }
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
export AMPELORA_POWER_SUPPLY_ROOT=$work/power XDG_STATE_HOME=$work/state
"$root/tools/fake-battery.sh" init >/dev/null
"$root/tools/fake-battery.sh" unplug >/dev/null
cp -r "$AMPELORA_POWER_SUPPLY_ROOT/BAT0" "$AMPELORA_POWER_SUPPLY_ROOT/BAT1"
"$program" --status
hyperfine --warmup 5 --runs 100 -N "$program --status" "$program --status --json"
