#!/usr/bin/env bash
# The Debian package, made from this build and unpacked into a private folder (nothing is
# installed on the machine): it declares what the program needs, its desktop entry and metainfo
# are valid and name the same program, and the unpacked program shows its window, plays its
# default sound from the installed tree's share/ampelora and keeps its settings in the user's
# folder, never beside itself, even where it could write there; so does a tree that cmake --install
# made in a folder of the user's. What they leave in the home is what the manual page says to remove.
source "$(dirname "$0")/lib.sh"
: "${AMPELORA_BUILD_DIR:?the build folder the package is made from}"
id=com.zelvion.Ampelora

cpack -G DEB -B "$work/package" --config "$AMPELORA_BUILD_DIR/CPackConfig.cmake" >"$work/cpack.log" 2>&1 \
  || { cat "$work/cpack.log" >&2; fail "cpack could not make the package"; }
packages=("$work"/package/*.deb)
[ ${#packages[@]} -eq 1 ] && [ -f "${packages[0]}" ] || fail "not one .deb: ${packages[*]}"
deb=${packages[0]}

# What a packager checks first: no lintian error or warning, even pedantic ones.
lintian -I -E --pedantic --fail-on error,warning,pedantic "$deb" >"$work/lintian.log" 2>&1 \
  || { cat "$work/lintian.log" >&2; fail "lintian finds faults in the package"; }
# The tags lintian leaves, each a choice the program makes: its licence notice, help page and
# language files are data it opens at run time from share/ampelora.
if grep -v -E '^I: ampelora: (extra-license-file|package-contains-documentation-outside-usr-share-doc) \[usr/share/ampelora/' \
  "$work/lintian.log" | grep -E '^[A-Z]: '; then
  fail "lintian finds more than the program's data files"
fi
[[ "$(dpkg-deb -f "$deb" Maintainer)" =~ ^ZELVION\ \<[^@\ ]+@[^@\ ]+\>$ ]] \
  || fail "the maintainer is not ZELVION with an address: $(dpkg-deb -f "$deb" Maintainer)"
long_lines=$(dpkg-deb -f "$deb" Description | awk 'length > 80')
[ -z "$long_lines" ] || fail "description lines longer than 80 columns: $long_lines"

# Linked libraries (found by dpkg-shlibdeps) and what the program loads by name, each once.
depends=$(dpkg-deb -f "$deb" Depends)
for package in libqt6widgets6 libgstreamer1.0-0 libqt6svg6 qt6-wayland gstreamer1.0-plugins-base gstreamer1.0-plugins-good; do
  grep -q -E "(^|, )$package( |,|$)" <<<"$depends" || fail "no dependency on $package in: $depends"
done
repeated=$(sed 's/ *([^)]*)//g' <<<"$depends" | tr ',' '\n' | tr -d ' ' | sort | uniq -d)
[ -z "$repeated" ] || fail "packages depended on more than once: $repeated"
recommends=$(dpkg-deb -f "$deb" Recommends)
for package in gstreamer1.0-alsa gstreamer1.0-libav; do
  grep -q -E "(^|, )$package( |,|$)" <<<"$recommends" || fail "$package is not recommended: $recommends"
done

# Installed over the previous version and then removed, in a root of the test's own (dpkg's
# maintainer scripts would run in it; the package has none): the upgrade leaves no file of the old
# version behind, the removal none of the package's, and the user's settings stay throughout.
root=$work/root
mkdir -p "$root/var/lib/dpkg/info" "$root/var/lib/dpkg/updates"
touch "$root/var/lib/dpkg/status"
in_root() {
  dpkg --root="$root" --admindir="$root/var/lib/dpkg" --force-not-root --force-depends \
    --force-script-chrootless --log=/dev/null "$@" >>"$work/dpkg.log" 2>&1 \
    || { cat "$work/dpkg.log" >&2; fail "dpkg $* failed"; }
}
dpkg-deb -R "$deb" "$work/previous"
sed -i 's/^Version: .*/Version: 1.1.0.0/' "$work/previous/DEBIAN/control"
echo "a file only the previous version had" >"$work/previous/usr/share/ampelora/previous.txt"
dpkg-deb -b "$work/previous" "$work/previous.deb" >/dev/null
in_root -i "$work/previous.deb"
user_files=$root/home/user/.config/ZELVION/Ampelora
mkdir -p "$user_files"
settings_file AlertFull=ON >"$user_files/settings.ini"
cp "$user_files/settings.ini" "$work/user-settings"
in_root -i "$deb"
[ "$(dpkg-query --admindir="$root/var/lib/dpkg" -f '${Version}' -W ampelora)" = "$(dpkg-deb -f "$deb" Version)" ] \
  || fail "the upgrade did not install this version"
[ ! -e "$root/usr/share/ampelora/previous.txt" ] || fail "the upgrade left the previous version's file"
in_root -r ampelora
left=$(find "$root" -mindepth 1 -not -path "$root/var*" -not -path "$root/home*")
[ -z "$left" ] || fail "the removal left: $left"
cmp -s "$user_files/settings.ini" "$work/user-settings" || fail "the user's settings changed"

tree=$work/unpacked
dpkg-deb -x "$deb" "$tree"
desktop_entry=$tree/usr/share/applications/$id.desktop
metainfo=$tree/usr/share/metainfo/$id.metainfo.xml
for file in usr/bin/ampelora usr/share/ampelora/sound-low.mp3 usr/share/ampelora/sound-full.mp3 \
  "${desktop_entry#"$tree"/}" "${metainfo#"$tree"/}" usr/share/icons/hicolor/scalable/apps/$id.svg; do
  [ -f "$tree/$file" ] || fail "not in the package: $file"
done

# The manual page renders without a warning.
man_page=$tree/usr/share/man/man1/ampelora.1.gz
[ -f "$man_page" ] || fail "no manual page in the package"
zcat "$man_page" | groff -man -ww -z 2>"$work/groff.log" && [ ! -s "$work/groff.log" ] \
  || fail "the manual page does not render cleanly: $(cat "$work/groff.log")"
# The licence: our notice, the SPDX identifier where the about box opens it and in the metainfo.
grep -q '^SPDX-License-Identifier: GPL-3.0-or-later$' "$tree/usr/share/ampelora/license.txt" \
  || fail "the licence notice is not in the package"
desktop-file-validate "$desktop_entry" || fail "the desktop entry is not valid"
# Pedantically valid; Debian 12's validator still flags the upper-case letter of the id (which the
# desktop entry's name fixes for good) and does not know the developer tag of AppStream 1.0.
appstreamcli validate --pedantic --no-net "$metainfo" >"$work/metainfo.log" 2>&1 \
  || { cat "$work/metainfo.log" >&2; fail "the metainfo is not valid"; }
if grep -E '^[EWIP]: ' "$work/metainfo.log" \
  | grep -v -E "cid-contains-uppercase-letter $id$|unknown-tag developer$"; then
  fail "the metainfo is not pedantically valid"
fi
grep -q "<release version=\"$(dpkg-deb -f "$deb" Version)\" date=\"" "$metainfo" \
  || fail "the metainfo names no release of this version"
# The changelog and the copyright file Debian expects, and the screenshots.
zcat "$tree/usr/share/doc/ampelora/changelog.gz" | head -n 1 \
  | grep -q "^ampelora ($(dpkg-deb -f "$deb" Version)) " || fail "the changelog is not for this version"
grep -q '^License: GPL-3.0-or-later$' "$tree/usr/share/doc/ampelora/copyright" \
  || fail "the copyright file does not name the licence"
for name in main-window full-alert; do
  [ -f "$tree/usr/share/doc/ampelora/screenshots/$name.png" ] || fail "no screenshot $name.png"
done
# One id throughout: the entry starts the packaged program with the packaged icon, and the
# metainfo launches that entry.
[ -x "$tree/usr/bin/$(sed -n 's/^Exec=\([^ ]*\).*/\1/p' "$desktop_entry")" ] \
  || fail "the desktop entry does not start the packaged program"
grep -q -x "Icon=$id" "$desktop_entry" || fail "the desktop entry does not name the icon $id"
grep -q "<id>$id</id>" "$metainfo" || fail "the metainfo is not for $id"
grep -q "<project_license>GPL-3.0-or-later</project_license>" "$metainfo" \
  || fail "the metainfo does not name the licence"
grep -q "<launchable type=\"desktop-id\">$id.desktop</launchable>" "$metainfo" \
  || fail "the metainfo does not launch $id.desktop"

# The unpacked program, with no sound beside it: the full alert's sound comes from share/ampelora.
program_dir=$tree/usr/bin
fake init
fake set 95
user_settings=$XDG_CONFIG_HOME/ZELVION/Ampelora/settings.ini
mkdir -p "$(dirname "$user_settings")"
settings_file AlertFull=ON >"$user_settings"
start_screen
start_app
wait_for_main_window
sound_played() {
  local wav
  wav=$(find "$AMPELORA_SOUND_OUTPUT" -name '*.wav' | head -n 1)
  [ -n "$wav" ] && sox "$wav" -n stat 2>&1 | awk '/RMS.*amplitude/ { found = 1; exit !($3 > 0.001) } END { exit !found }'
}
wait_until 20 sound_played || fail "no full alert sound from $tree/usr/share/ampelora: $(cat "$work/app.log")"

# Started from the installed tree in $1: a change goes to the user's folder and nothing is written
# into the tree, though the user may write there.
settings_stay_in_user_folder() {
  program_dir=$1/bin
  cp "$user_settings" "$work/settings-before"
  start_app
  wait_for_main_window
  xdotool windowactivate --sync "$(visible_main_window)" key space
  wait_until 10 sh -c "! cmp -s '$user_settings' '$work/settings-before'" \
    || fail "the change was not stored in $user_settings"
  close_main_window
  local written
  written=$(find "$1" -name 'settings.ini' -o -name 'chk*')
  [ -z "$written" ] || fail "files written into the installed tree: $written"
}
close_main_window
settings_stay_in_user_folder "$tree/usr"

# The same for a tree that cmake --install made where the user may write.
cmake --install "$AMPELORA_BUILD_DIR" --prefix "$work/prefix" >"$work/install.log" 2>&1 \
  || { cat "$work/install.log" >&2; fail "cmake --install failed"; }
settings_stay_in_user_folder "$work/prefix"

# Every file the runs above left in the user's home lies where the manual page's UNINSTALLING
# tells the user to remove; the libraries' own (caches, D-Bus's record of a session bus it
# started) are not the program's.
removable=$(zcat "$man_page" | sed -n '/^\.SH UNINSTALLING/,/^\.SH [^U]/s/^\.I \(~\/[^ ]*\)$/\1/p')
[ -n "$removable" ] || fail "the manual page names nothing to remove"
while IFS= read -r file; do
  named=false
  for path in $removable; do
    [[ "~${file#"$HOME"}" == "$path"* ]] && named=true
  done
  $named || fail "the manual page does not say to remove ${file#"$HOME"/} from the home"
done < <(find "$HOME" -type f -not -path "$HOME/.cache/*" -not -path "$HOME/.dbus/*")
echo "package: passed"
