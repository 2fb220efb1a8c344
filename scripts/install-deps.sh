#!/usr/bin/env bash
# Installs the Debian packages the program and its tests need, only those missing.
set -euo pipefail

packages=(
  # build
  cmake make ninja-build g++ pkg-config
  qt6-base-dev qt6-svg-dev qt6-qpa-plugins
  libgtest-dev libbenchmark-dev
  # sound: libsndfile and PulseAudio's client for the common formats; GStreamer decoders (libav
  # for AAC), ALSA output, libcanberra and its theme
  libsndfile1-dev libpulse-dev
  libgstreamer1.0-dev gstreamer1.0-plugins-base gstreamer1.0-plugins-good gstreamer1.0-libav
  gstreamer1.0-alsa libcanberra-dev libvorbis-dev
  # sound tests and tools/make-alert-sounds.sh: make and measure sound files; timing the status
  # line (tools/measure-status.sh)
  gstreamer1.0-tools sox hyperfine
  # sound tests and tools/measure-resources.sh: a sound server of their own and its recorder;
  # the peer path of the resource measurement (the desktop's own notifications, also the real
  # daemon of the notification tests), perf, and a compositing manager for its --composited
  pulseaudio pulseaudio-utils dunst libnotify-bin linux-perf xcompmgr
  # online tests: the loopback stand-in for the maker's server and its test CA
  python3 openssl
  # desktop notification and power tests: private buses, stand-ins for the notification service
  # and for logind
  dbus python3-dbusmock
  # looks: a free Tahoma
  fonts-wine fonts-dejavu-core
  # end-to-end tests: a screen, a window manager, a tray host, and tools to drive and look; a
  # battery folder that reads slowly (FUSE)
  xvfb xauth openbox jwm trayer x11-utils xdotool imagemagick util-linux fuse3 python3-fusepy
  # a Wayland session without X: Qt's Wayland platform and a headless compositor
  qt6-wayland weston
  # the Debian package, its checks by lintian and of its desktop entry and metainfo
  dpkg-dev desktop-file-utils appstream lintian
  # the autostart entry started by GLib's launcher, as GNOME and other sessions do; gdbus, by which
  # the end-to-end tests drive the stand-ins
  libglib2.0-bin
  # fuzzing (tools/fuzz.sh): clang with libFuzzer and the sanitizers
  clang-14 libclang-rt-14-dev
)

missing=()
for package in "${packages[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$package" 2>/dev/null | grep -q 'install ok installed'; then
    missing+=("$package")
  fi
done

if [ ${#missing[@]} -eq 0 ]; then
  exit 0
fi

echo "Installing: ${missing[*]}"
sudo_cmd=()
if [ "$(id -u)" -ne 0 ]; then
  sudo_cmd=(sudo)
fi
"${sudo_cmd[@]}" apt-get update
DEBIAN_FRONTEND=noninteractive "${sudo_cmd[@]}" apt-get install -y --no-install-recommends "${missing[@]}"
