#!/usr/bin/env bash
# Where settings.ini lives, and what the program does with settings it cannot use or store.
source "$(dirname "$0")/lib.sh"
start_screen

user_folder=$XDG_CONFIG_HOME/ZELVION/Ampelora

start_and_close() {
  start_app "$@"
  wait_for_main_window
  sleep 0.5
  [ -z "$(error_box)" ] || fail "an error box appeared"
  close_main_window
}

# A read-only program folder: the settings live in the user's folder; the stored level 30 is
# raised to 51 at start-up and saved there.
mkdir -p "$user_folder"
settings_file AlertFullPercent=30 >"$user_folder/settings.ini"
chmod 555 "$program_dir"
start_and_close
chmod 755 "$program_dir"
grep -q $'^AlertFullPercent=51\r$' "$user_folder/settings.ini" || fail "the level was not saved in the user's folder"
[ ! -e "$program_dir/settings.ini" ] || fail "settings.ini was written into a read-only program folder"

# A probe file left beside a portable program does not send its settings elsewhere.
touch "$program_dir/chk.tmp"
settings_file AlertLowPercent=70 >"$program_dir/settings.ini"
cp "$user_folder/settings.ini" "$work/user-settings-before"
start_and_close
grep -q $'^AlertLowPercent=49\r$' "$program_dir/settings.ini" || fail "the low level was not saved beside the program"
cmp -s "$user_folder/settings.ini" "$work/user-settings-before" || fail "the user's folder was written"
[ -e "$program_dir/chk.tmp" ] || fail "the leftover probe file was removed"
rm "$program_dir/chk.tmp"

# Garbage, huge and negative values: what can be used is used, the rest takes its default.
printf 'garbage\n[Settings]\nnot a key\nAlertFullPercent=99999999999\nAlertLowPercent=-5\nAlertFull=ON\n' \
  >"$program_dir/settings.ini"
start_and_close
grep -q $'^AlertLowPercent=0\r$' "$program_dir/settings.ini" || fail "the negative level was not raised to 0"
grep -q $'^AlertFull=ON\r$' "$program_dir/settings.ini" || fail "a usable value was lost"

# Files that cannot be read are kept aside unchanged, and the program starts with defaults.
printf '[Settings]\r\nSoundLowBattery=C:\\Kl\xe4nge\\tief.mp3\r\n' >"$work/latin1.ini"
for bad in latin1 folder empty; do
  rm -rf "$program_dir/settings.ini" "$program_dir/settings.ini.bad"
  case $bad in
    latin1) cp "$work/latin1.ini" "$program_dir/settings.ini" ;;
    folder) mkdir -p "$program_dir/settings.ini/inside" ;;
    empty) : >"$program_dir/settings.ini" ;;
  esac
  start_and_close
  case $bad in
    latin1) cmp -s "$work/latin1.ini" "$program_dir/settings.ini.bad" || fail "the unreadable file was not kept aside" ;;
    folder) [ -d "$program_dir/settings.ini.bad/inside" ] || fail "the folder was not moved aside" ;;
    empty) [ ! -e "$program_dir/settings.ini.bad" ] || fail "an empty file was moved aside" ;;
  esac
done

# Settings that can be neither read nor moved aside, nor saved: the user is told at start-up
# and at each change, and the program goes on.
rm -rf "$program_dir/settings.ini" "$program_dir/settings.ini.bad"
mkdir -p "$program_dir/settings.ini/inside" "$program_dir/settings.ini.bad/inside"
start_app
confirm_error_box "the error box about the unreadable settings"
wait_for_main_window
xdotool windowactivate --sync "$(visible_main_window)" key space
confirm_error_box "the error box about the failed save"
close_main_window

echo "settings: passed"
