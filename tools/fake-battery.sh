#!/usr/bin/env bash
# Demo helper: a fake power-supply folder with one battery (BAT0) and one mains adapter (AC), for
# showing Ampelora's alerts and battery details without waiting for a real battery. Ampelora reads it instead of
# /sys/class/power_supply when started with AMPELORA_POWER_SUPPLY_ROOT pointing at it. The layout
# command fills it instead with the supplies of a real machine, from tools/power-supply-layouts.
set -euo pipefail

root=${AMPELORA_POWER_SUPPLY_ROOT:-/tmp/ampelora-fake-power}
layouts=${AMPELORA_LAYOUTS:-$(dirname "$0")/power-supply-layouts}
# Marks a folder this script made, which the layout command may clear; Ampelora's reader skips
# names that start with a dot.
marker=$root/.fake-battery

usage() {
  cat <<EOF_USAGE
Usage: $(basename "$0") COMMAND    (folder: $root; AMPELORA_POWER_SUPPLY_ROOT sets it)
  init      create the battery (80 %, 45 of 50 Wh, drawing 9 W) and the adapter (plugged in)
  set N     set the charge to N % (0-100)
  up, down  one % more or less
  plug      plug the adapter in
  unplug    unplug it
  limit N   stop charging at N % (the firmware's charge limit); limit off removes it
  draw W    set the power drawn to W watts (e.g. 7.5); draw off leaves it to be estimated
  show      print charge, adapter, battery status, limit and draw
  layout NAME  replace the folder's content with the supplies of a real machine, as the kernel
            shows them (layouts in $layouts; AMPELORA_LAYOUTS sets it);
            only a folder this script made, an empty one or none is cleared
  layout    list the layouts, each with what machine it is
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
limit_file=$root/BAT0/charge_control_end_threshold
power_file=$root/BAT0/power_now

# The argument as a plain whole percentage, 0 to 100; dies, naming what it is for, otherwise.
percent() {
  if ! [[ $1 =~ ^[0-9]{1,3}$ ]] || [ "$((10#$1))" -gt 100 ]; then
    die "$2 is a whole number from 0 to 100"
  fi
  echo "$((10#$1))"
}

# The status a battery reports for its charge, its charge limit and the adapter's state.
update_status() {
  local status=Discharging
  if [ "$(online)" = 1 ]; then
    if [ -f "$limit_file" ] && [ "$(capacity)" -ge "$(cat "$limit_file")" ]; then
      status="Not charging"
    elif [ "$(capacity)" -lt 100 ]; then
      status=Charging
    else
      status=Full
    fi
  fi
  put "$root/BAT0/status" "$status"
}

# The stored energy follows the charge, where the battery tells its energy (a folder made by an
# older init does not).
set_capacity() {
  local level
  level=$(percent "$1" "the charge")
  put "$root/BAT0/capacity" "$level"
  if [ -f "$root/BAT0/energy_full" ]; then
    put "$root/BAT0/energy_now" "$(($(cat "$root/BAT0/energy_full") * level / 100))"
  fi
  update_status
}

limit_percent() { percent "$1" "the limit"; }

# put_unless_off FILE ARGUMENT CONVERT: removes FILE for "off", else writes CONVERT's output for
# ARGUMENT (a CONVERT that dies stops the script before anything is written).
put_unless_off() {
  if [ "$2" = off ]; then
    rm -f "$1"
  else
    local value
    value=$("$3" "$2")
    put "$1" "$value"
  fi
}

# Watts as given (up to six decimals) in the kernel's microwatts.
microwatts() {
  if ! [[ $1 =~ ^([0-9]{1,4})(\.([0-9]{1,6}))?$ ]]; then
    die "the draw is in watts below 10000, e.g. 9 or 7.5"
  fi
  local fraction=${BASH_REMATCH[3]}000000
  echo "$((10#${BASH_REMATCH[1]} * 1000000 + 10#${fraction:0:6}))"
}

# Microwatts as watts, without trailing zeros: 7500000 is 7.5.
watts() {
  local fraction
  fraction=$(printf '%06d' "$(($1 % 1000000))")
  while [[ $fraction == *0 ]]; do fraction=${fraction%0}; done
  echo "$(($1 / 1000000))${fraction:+.$fraction}"
}

require_init() {
  if [ ! -f "$root/BAT0/capacity" ] || [ ! -f "$root/AC/online" ]; then
    die "no fake battery in $root; run: $(basename "$0") init"
  fi
}

mark_root() { put "$marker" "made by $(basename "$0"), which may clear this folder"; }

# The first comment line of a layout file: what machine it is.
first_comment() { sed -n '/^#=/d; /^#/{s/^# *//;p;q;}' "$1"; }

list_layouts() {
  [ -d "$layouts" ] || die "no layouts folder $layouts (AMPELORA_LAYOUTS sets it)"
  local file name width=0 names=()
  for file in "$layouts"/*.layout; do
    name=$(basename "$file" .layout)
    if [ -f "$file" ] && [[ $name =~ ^[a-z0-9-]+$ ]]; then
      names+=("$name")
      if [ "${#name}" -gt "$width" ]; then width=${#name}; fi
    fi
  done
  for name in "${names[@]}"; do
    printf '%-*s  %s\n' "$width" "$name" "$(first_comment "$layouts/$name.layout")"
  done
}

# The layout file of a name; dies for a name that is no plain lowercase word or has no file.
layout_file() {
  if ! [[ $1 =~ ^[a-z0-9-]+$ ]]; then
    die "a layout name is lowercase letters, digits and '-', not '$1'"
  fi
  if [ ! -f "$layouts/$1.layout" ]; then
    die "no layout $1 in $layouts; list them with: $(basename "$0") layout"
  fi
  echo "$layouts/$1.layout"
}

# byte_form VALUE: sets form to VALUE as printf's %b writes it, where \xHH is that byte and \\ a
# backslash while any other backslash stays itself.
byte_form() {
  local LC_ALL=C rest=$1
  form=''
  while [[ $rest == *\\* ]]; do
    form+=${rest%%\\*}
    rest=${rest#*\\}
    if [[ $rest == \\* ]]; then
      form+="\\\\"
      rest=${rest:1}
    elif [[ $rest =~ ^x[0-9A-Fa-f]{2} ]]; then
      form+="\\${rest:0:3}"
      rest=${rest:3}
    else
      form+="\\\\"
    fi
  done
  form+=$rest
}

# A folder or attribute name that stays one name inside the folder: not empty, no '/', not . or ..
plain_name() { [ -n "$1" ] && [[ $1 != */* ]] && [ "$1" != . ] && [ "$1" != .. ]; }

# read_layout FILE: checks every line of FILE and keeps its writes, in the file's order, in
# folders, attributes and forms (forms for printf's %b), and the folders once each in supplies; a
# faulty line stops the script before anything is cleared.
read_layout() {
  local name line number=0 folder rest attribute where form
  local -A seen=()
  name=$(basename "$1")
  folders=() attributes=() forms=() supplies=()
  while IFS= read -r line || [ -n "$line" ]; do
    number=$((number + 1))
    where=$name:$number
    if [ -z "$line" ] || [[ $line == '#'* ]]; then continue; fi
    [[ $line == */*=* ]] || die "$where: not FOLDER/ATTRIBUTE=VALUE: $line"
    folder=${line%%/*}
    rest=${line#*/}
    attribute=${rest%%=*}
    plain_name "$folder" || die "$where: the folder '$folder' is not one name inside $root"
    plain_name "$attribute" \
      || die "$where: the attribute '$attribute' is not one name inside $root/$folder"
    # The reader skips hidden folders, and the marker is one; the uevent is written here.
    [[ $folder != .* ]] || die "$where: a folder may not start with a dot: $folder"
    [ "$attribute" != uevent ] || die "$where: the uevent is made from the other attributes"
    [ -z "${seen[$folder/$attribute]:-}" ] || die "$where: $folder/$attribute is set twice"
    seen[$folder/$attribute]=1
    if [ -z "${seen[$folder]:-}" ]; then
      seen[$folder]=1
      supplies+=("$folder")
    fi
    folders+=("$folder")
    attributes+=("$attribute")
    byte_form "${rest#*=}"
    forms+=("$form")
  done <"$1"
}

# Empties the folder for a layout, or makes it; dies, touching nothing, when it holds anything
# this script did not make, so that a root pointed at a real folder by mistake loses nothing.
clear_root() {
  if [ -e "$root" ] && [ ! -d "$root" ]; then
    die "$root is not a folder; nothing was changed"
  fi
  if [ -d "$root" ] && [ ! -f "$marker" ] && [ -n "$(ls -A "$root")" ]; then
    die "$root is not empty and has no $(basename "$marker") from this script; nothing was removed"
  fi
  mkdir -p "$root"
  find "$root/" -mindepth 1 -maxdepth 1 -exec rm -rf -- {} +
}

# Writes the layout read by read_layout: each attribute holding its value and a newline, then in
# each supply a uevent as the kernel's (its name first, then every attribute in the file's order),
# which tools such as waybar read instead of the attributes.
write_layout() {
  # The C locale upper-cases the names letter by letter, as the kernel does.
  local LC_ALL=C i supply
  for i in "${!folders[@]}"; do
    mkdir -p "$root/${folders[i]}"
    printf '%b\n' "${forms[i]}" >"$root/${folders[i]}/${attributes[i]}"
  done
  for supply in "${supplies[@]}"; do
    {
      printf 'POWER_SUPPLY_NAME=%s\n' "$supply"
      for i in "${!folders[@]}"; do
        if [ "${folders[i]}" = "$supply" ]; then
          printf 'POWER_SUPPLY_%s=%b\n' "${attributes[i]^^}" "${forms[i]}"
        fi
      done
    } >"$root/$supply/uevent"
  done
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
    put "$root/BAT0/technology" Li-ion
    put "$root/BAT0/manufacturer" ZELVION
    put "$root/BAT0/model_name" "Demo 45"
    put "$root/BAT0/cycle_count" 120
    put "$root/BAT0/voltage_now" 11800000
    put "$root/BAT0/energy_full_design" 50000000
    put "$root/BAT0/energy_full" 45000000
    put "$power_file" 9000000
    rm -f "$limit_file"
    put "$root/AC/type" Mains
    put "$root/AC/online" 1
    mark_root
    set_capacity 80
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
  limit)
    [ $# -eq 1 ] || die "usage: limit N, or limit off"
    require_init
    put_unless_off "$limit_file" "$1" limit_percent
    update_status
    ;;
  draw)
    [ $# -eq 1 ] || die "usage: draw W, or draw off"
    require_init
    put_unless_off "$power_file" "$1" microwatts
    ;;
  show) ;;
  layout)
    [ $# -le 1 ] || die "usage: layout NAME, or layout to list them"
    if [ $# -eq 0 ]; then
      list_layouts
      exit 0
    fi
    file=$(layout_file "$1")
    read_layout "$file"
    clear_root
    # Marked first, so that a write cut short leaves a folder the next layout may clear.
    mark_root
    write_layout
    echo "wrote $1 in $root"
    exit 0
    ;;
  *)
    usage >&2
    exit 2
    ;;
esac

require_init
if [ "$(online)" = 1 ]; then adapter="plugged in"; else adapter=unplugged; fi
if [ -f "$limit_file" ]; then limit="limit $(cat "$limit_file") %"; else limit="no limit"; fi
if [ -f "$power_file" ]; then draw="drawing $(watts "$(cat "$power_file")") W"; else draw="draw unknown"; fi
echo "$(capacity) %, $adapter, $(cat "$root/BAT0/status"), $limit, $draw"
