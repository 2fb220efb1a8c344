#!/usr/bin/env bash
# Demo helper: a fake power-supply folder with one battery (BAT0) and one mains adapter (AC), for
# showing Ampelora's alerts without waiting for a real battery. Ampelora reads it instead of
# /sys/class/power_supply when started with AMPELORA_POWER_SUPPLY_ROOT pointing at it.
set -euo pipefail

root=${AMPELORA_POWER_SUPPLY_ROOT:-/tmp/ampelora-fake-power}

usage() {
  cat <<EOF_USAGE
Usage: $(basename "$0") COMMAND    (folder: $root; AMPELORA_POWER_SUPPLY_ROOT sets it)
  init      create the battery (80 %) and the adapter (plugged in)
  set N     set the charge to N % (0-100)
  up, down  one % more or less
  plug      plug the adapter in
  unplug    unplug it
  show      print charge, adapter and battery status
Then run: AMPELORA_POWER_SUPPLY_ROOT=$root build/ampelora
EOF_USAGE
}

die() {
  echo "$(basename "$0"): $*" >&2
  exit 1
}

# put FILE VALUE: a temporary file renamed over the old one, so that a reader sees either the
# old value or the new one, never half of it.
put() {
  local temporary
  temporary=$(mktemp "$(dirname "$1")/.$(basename "$1").XXXXXX")
  printf '%s\n' "$2" >"$temporary"
  chmod 644 "$temporary"
  mv -f "$temporary" "$1"
}

capacity() { cat "$root/BAT0/capacity"; }
online() { cat "$root/AC/online"; }

# The status a battery reports for its charge and the adapter's state.
update_status() {
  local status=Discharging
  if [ "$(online)" = 1 ]; then
    if [ "$(capacity)" -lt 100 ]; then status=Charging; else status=Full; fi
  fi
  put "$root/BAT0/status" "$status"
}

set_capacity() {
  if ! [[ $1 =~ ^[0-9]+$ ]] || [ "$1" -gt 100 ]; then
    die "the charge is a whole number from 0 to 100"
  fi
  put "$root/BAT0/capacity" "$((10#$1))"
  update_status
}

require_init() {
  if [ ! -f "$root/BAT0/capacity" ] || [ ! -f "$root/AC/online" ]; then
    die "no fake battery in $root; run: $(basename "$0") init"
  fi
}

if [ $# -eq 0 ]; then
  usage
  exit 0
fi

command=$1
shift
case $command in
  init)
    mkdir -p "$root/BAT0" "$root/AC"
    put "$root/BAT0/type" Battery
    put "$root/BAT0/present" 1
    put "$root/BAT0/capacity" 80
    put "$root/AC/type" Mains
    put "$root/AC/online" 1
    update_status
    ;;
  set)
    [ $# -eq 1 ] || die "usage: set N"
    require_init
    set_capacity "$1"
    ;;
  up | down)
    require_init
    level=$(capacity)
    if [ "$command" = up ]; then
      level=$((level < 100 ? level + 1 : 100))
    else
      level=$((level > 0 ? level - 1 : 0))
    fi
    set_capacity "$level"
    ;;
  plug | unplug)
    require_init
    if [ "$command" = plug ]; then put "$root/AC/online" 1; else put "$root/AC/online" 0; fi
    update_status
    ;;
  show) ;;
  *)
    usage >&2
    exit 2
    ;;
esac

require_init
if [ "$(online)" = 1 ]; then adapter="plugged in"; else adapter=unplugged; fi
echo "$(capacity) %, $adapter, $(cat "$root/BAT0/status")"
