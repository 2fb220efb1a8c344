#!/usr/bin/env bash
# Remakes the default alert sounds in resources/sounds/ from notes synthesised with sox and
# encoded to mp3 with GStreamer (sox cannot write mp3 on Debian).
# Runs give the same files (sox -R fixes its random dither).
# Needs: sox, gstreamer1.0-tools, gstreamer1.0-plugins-good (lamemp3enc).
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
out=$root/resources/sounds
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

rate=44100

# note FILE FREQUENCY DELAY_SECONDS: one bell-like note, the pitch and its octave, struck and
# fading away, after DELAY_SECONDS of silence.
note() {
  local octave
  octave=$(awk "BEGIN { print $2 * 2 }")
  sox -R -n -r "$rate" -c 1 -b 16 "$1" synth 1.1 sine "$2" synth 1.1 sine mix "$octave" \
    vol 0.5 fade l 0.004 1.1 1.05 pad "$3"
}

# chime NAME SPACING FREQUENCY...: the notes one after another, mixed, with a little room.
chime() {
  local name=$1 spacing=$2
  shift 2
  local parts=() delay=0 index=0
  for frequency in "$@"; do
    note "$work/$name-$index.wav" "$frequency" "$delay"
    parts+=("$work/$name-$index.wav")
    delay=$(awk "BEGIN { print $delay + $spacing }")
    index=$((index + 1))
  done
  # Headroom below full scale, so that the mp3 never clips.
  sox -R -m "${parts[@]}" "$work/$name.wav" reverb 25 50 60 gain -n -3 channels 1
  gst-launch-1.0 -q filesrc location="$work/$name.wav" ! wavparse ! audioconvert \
    ! lamemp3enc target=bitrate bitrate=96 cbr=true ! filesink location="$out/$name.mp3"
}

mkdir -p "$out"
# Low battery, "plug me in": a soft descending chime, E5 C5 A4.
chime sound-low 0.32 659.26 523.25 440.00
# Full battery, "unplug": a bright ascending chime, C5 E5 G5 C6.
chime sound-full 0.16 523.25 659.26 783.99 1046.50
