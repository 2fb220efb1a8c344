#!/usr/bin/env bash
# The layout command of tools/fake-battery.sh: a layout's files byte for byte with their uevent, the
# listing, and the refusals that keep it from clearing a folder it did not make or writing outside
# the folder. Runs from anywhere: bash tests/tools/fake_battery_layout_test.sh
set -euo pipefail

repo=$(cd "$(dirname "$0")/../.." && pwd)
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

fail() {
  echo "FAIL: $*" >&2
  exit 1
}

layouts=$work/layouts
mkdir "$layouts"
# fake ROOT ARGS...: the script on a folder of its own, with this test's layouts.
fake() {
  AMPELORA_LAYOUTS=$layouts AMPELORA_POWER_SUPPLY_ROOT=$1 "$repo/tools/fake-battery.sh" "${@:2}"
}
# The bytes of a file as hex pairs on one line.
hex() { od -An -v -tx1 "$1" | tr -s ' \n' ' ' | sed 's/^ //; s/ $//'; }

cat >"$layouts/odd-bytes.layout" <<'EOF'
# A battery with bytes that are no UTF-8, an empty serial and a value holding '=' and '/'
BAT0/type=Battery
BAT0/model_name=NP8\xff\x1b[1m
BAT0/manufacturer=Soci\xE9t\xe9 \\x41 C:\q
BAT0/serial_number=
BAT0/charge_behaviour=auto a=b/c
bq24735@5-0009/type=Mains
bq24735@5-0009/online=1
#= percent=null state=unknown held_at_limit=false energy_now_wh=null energy_full_wh=null power_w=null seconds_to_empty=null seconds_to_full=null batteries=1 devices=0
EOF
cat >"$layouts/empty.layout" <<'EOF'

# No supply at all
#= percent=null state=unknown held_at_limit=false energy_now_wh=null energy_full_wh=null power_w=null seconds_to_empty=null seconds_to_full=null batteries=0 devices=0
EOF
# Not a layout name: left out of the listing.
cp "$layouts/empty.layout" "$layouts/Not_Listed.layout"

# A folder made by init is the script's: a layout replaces all of it, and writes each value as
# the kernel renders it.
root=$work/power
fake "$root" init >/dev/null
fake "$root" layout odd-bytes >/dev/null || fail "the layout was not written over init's folder"
[ ! -e "$root/AC" ] || fail "init's AC was left beside the layout"
[ -f "$root/.fake-battery" ] || fail "no marker beside the layout"
files=(
  "BAT0/type|42 61 74 74 65 72 79 0a"
  "BAT0/model_name|4e 50 38 ff 1b 5b 31 6d 0a"
  "BAT0/manufacturer|53 6f 63 69 e9 74 e9 20 5c 78 34 31 20 43 3a 5c 71 0a"
  "BAT0/serial_number|0a"
  "BAT0/charge_behaviour|61 75 74 6f 20 61 3d 62 2f 63 0a"
  "bq24735@5-0009/type|4d 61 69 6e 73 0a"
  "bq24735@5-0009/online|31 0a"
)
for entry in "${files[@]}"; do
  file=${entry%%|*}
  [ -f "$root/$file" ] || fail "$file was not written"
  [ "$(hex "$root/$file")" = "${entry#*|}" ] || fail "$file holds $(hex "$root/$file"), not ${entry#*|}"
done

# The uevent: the name first, then every attribute in the layout's order, upper-cased.
{
  printf 'POWER_SUPPLY_NAME=BAT0\n'
  for attribute in type model_name manufacturer serial_number charge_behaviour; do
    printf 'POWER_SUPPLY_%s=' "${attribute^^}"
    cat "$root/BAT0/$attribute"
  done
} >"$work/uevent"
cmp -s "$work/uevent" "$root/BAT0/uevent" \
  || fail "BAT0/uevent is $(hex "$root/BAT0/uevent"), not $(hex "$work/uevent")"
printf 'POWER_SUPPLY_NAME=bq24735@5-0009\nPOWER_SUPPLY_TYPE=Mains\nPOWER_SUPPLY_ONLINE=1\n' \
  | cmp -s - "$root/bq24735@5-0009/uevent" || fail "the charger's uevent is $(hex "$root/bq24735@5-0009/uevent")"

# A layout of no supply leaves the marker alone.
fake "$root" layout empty >/dev/null || fail "the empty layout was not written"
[ "$(ls -A "$root")" = .fake-battery ] || fail "the empty layout left: $(ls -A "$root")"

# The listing: each layout name with its first comment line, in a column.
expected=$'empty      No supply at all\nodd-bytes  A battery with bytes that are no UTF-8, an empty serial and a value holding \'=\' and \'/\''
listed=$(fake "$root" layout) || fail "the listing failed"
[ "$listed" = "$expected" ] || fail "the listing is:"$'\n'"$listed"

# A folder the script did not make is refused and kept whole, as are one that is a file, a name
# that is no layout's, and a layout line that would write outside the folder.
mine=$work/mine
mkdir -p "$mine/BAT0"
echo 87 >"$mine/BAT0/capacity"
if fake "$mine" layout odd-bytes 2>"$work/stderr"; then fail "a folder without the marker was cleared"; fi
grep -q "$mine" "$work/stderr" || fail "the refusal does not name the folder: $(cat "$work/stderr")"
if [ "$(ls -A "$mine")" != BAT0 ] || [ "$(cat "$mine/BAT0/capacity")" != 87 ]; then
  fail "the refused folder changed: $(ls -AR "$mine")"
fi
touch "$work/plain-file"
if fake "$work/plain-file" layout empty 2>/dev/null; then fail "a file was taken for the folder"; fi

fake "$root" layout odd-bytes >/dev/null
for name in Odd-Bytes odd_bytes ../layouts/odd-bytes '' missing; do
  if fake "$root" layout "$name" 2>"$work/stderr"; then fail "the layout name '$name' was taken"; fi
  [ -s "$work/stderr" ] || fail "the layout name '$name' was refused without a word"
done
for line in '../escape=1' 'BAT0/../../escape=1' 'BAT0/..=1' './type=Battery' '/type=Battery' \
  'BAT0/=1' 'BAT0/sub/escape=1' 'BAT0/uevent=x' '.hidden/type=Battery' 'BAT0'; do
  printf '# A faulty line\nAC/type=Mains\n%s\n' "$line" >"$layouts/faulty.layout"
  if fake "$root" layout faulty 2>"$work/stderr"; then fail "the line '$line' was taken"; fi
  grep -q 'faulty.layout:3' "$work/stderr" || fail "the line '$line' was refused as: $(cat "$work/stderr")"
  if [ -e "$work/escape" ] || [ -e "$root/AC" ] || [ ! -f "$root/BAT0/model_name" ]; then
    fail "the line '$line' changed the folders: $(ls -A "$work" "$root")"
  fi
done

# Every layout of the table is written without complaint and ends in its expectation line.
keys='percent state held_at_limit energy_now_wh energy_full_wh power_w seconds_to_empty seconds_to_full batteries devices'
for file in "$repo"/tools/power-supply-layouts/*.layout; do
  name=$(basename "$file" .layout)
  AMPELORA_POWER_SUPPLY_ROOT=$root "$repo/tools/fake-battery.sh" layout "$name" >/dev/null \
    || fail "the table's layout $name was not written"
  expectation=$(grep '^#=' "$file") || fail "$name has no expectation line"
  [ "$(sed 's/^#= //; s/=[^ ]*//g' <<<"$expectation")" = "$keys" ] \
    || fail "$name's expectation line has not the keys $keys: $expectation"
done

echo "fake-battery layouts: ok"
