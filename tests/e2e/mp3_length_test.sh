#!/usr/bin/env bash
# An MP3 that does not tell its length (an average bitrate without a Xing header, as GStreamer's
# LAME encoder writes it) plays whole through the real program, as the full alert's sound.
source "$(dirname "$0")/lib.sh"
start_screen

sound=$work/average-bitrate.mp3
gst-launch-1.0 -q audiotestsrc num-buffers=130 samplesperbuffer=1024 wave=white-noise \
  ! audio/x-raw,rate=44100,channels=2 ! audioconvert \
  ! lamemp3enc target=bitrate bitrate=96 cbr=false ! filesink location="$sound" \
  || fail "cannot make the MP3"
seconds=$(awk 'BEGIN { printf "%.3f", 130 * 1024 / 44100 }')

fake init
fake set 95
settings_file AlertFull=ON "SoundFullBattery=$sound" >"$program_dir/settings.ini"
start_app
wait_for_main_window
wait_until 20 sound_count_is 1 || fail "the full alert made no sound"
recording=$(find "$AMPELORA_SOUND_OUTPUT" -name '*.wav')
# The recording grows as the sound plays.
lasts() { awk -v l="$(soxi -D "$recording" 2>/dev/null || echo 0)" -v e="$seconds" 'BEGIN { exit !(l > e * 0.95) }'; }
wait_until 15 lasts || fail "the sound stopped after $(soxi -D "$recording") s of $seconds s"
close_main_window
echo "mp3 length: passed"
