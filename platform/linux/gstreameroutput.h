#pragma once

#include <QString>

#include <gst/gst.h>

namespace platform {

// Points playbin's sound at the device, or at the WAV file fileOutput names (empty for the
// device). Only from the thread that builds the pipeline: trying the sound server can wait on it.
// False when the file output cannot be made.
bool setUpSoundOutput(GstElement *playbin, const QString &fileOutput);

} // namespace platform
