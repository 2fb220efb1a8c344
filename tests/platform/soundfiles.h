#pragma once

#include <QString>

#include <optional>

// Sound files made at test time, and what a WAV file holds, measured with sox.

struct SoundMeasure
{
    double seconds;
    double rms;
};

// sox's measure of a file it reads (WAV, AIFF, Ogg); nothing when sox cannot read it.
std::optional<SoundMeasure> measureSound(const QString &path);

// The same, of the stretch from the first sound to the last (above 1 % of full scale), as a
// recording holds it between silences.
std::optional<SoundMeasure> measureHeard(const QString &path);

// Any file GStreamer decodes, measured through a WAV decoded by gst-launch-1.0.
std::optional<SoundMeasure> measureDecoded(const QString &path, const QString &scratchFolder);

// A sine tone of the given length at path, in the format its suffix names: wav, aiff (sox), ogg,
// mp2, m4a (sox and gst-launch-1.0), or mp1 (written here). False when it could not be made.
bool makeTone(const QString &path, double seconds);
