#include "platform/linux/gstreameroutput.h"

#include <QFile>

namespace platform {

namespace {

// An alert needs no low latency, and a device sink wakes once per segment while it plays: a
// quarter of a second per segment instead of GStreamer's 10 ms, in a buffer of a second.
constexpr gint64 kSegmentMicroseconds = 250000;
constexpr gint64 kBufferMicroseconds = 1000000;

// Writes the stream, paced like a sound device, to a WAV file instead of the device.
GstElement *fileSink(const QString &location)
{
    GstElement *sink = gst_parse_bin_from_description(
        "audioconvert ! audioresample ! wavenc ! filesink name=out sync=true", TRUE, nullptr);
    if (!sink)
        return nullptr;
    GstElement *file = gst_bin_get_by_name(GST_BIN(sink), "out");
    g_object_set(file, "location", QFile::encodeName(location).constData(), nullptr);
    gst_object_unref(file);
    return sink;
}

// The PulseAudio sink, already connected, when a sound server answers; else playbin's own
// choice among the devices. That choice, left to itself, was seen to load ALSA's plugin and
// library, for good, next to a working PulseAudio server.
GstElement *soundServerSink()
{
    GstElement *sink = gst_element_factory_make("pulsesink", nullptr);
    if (!sink)
        return nullptr;
    gst_object_ref_sink(sink);
    if (gst_element_set_state(sink, GST_STATE_READY) == GST_STATE_CHANGE_SUCCESS)
        return sink;
    gst_element_set_state(sink, GST_STATE_NULL);
    gst_object_unref(sink);
    return nullptr;
}

// Every device sink derives from GstAudioBaseSink, a type known once an audio plugin loaded it.
bool isDeviceSink(GstElement *element)
{
    const GType deviceSink = g_type_from_name("GstAudioBaseSink");
    return deviceSink != 0 && g_type_is_a(G_OBJECT_TYPE(element), deviceSink);
}

void onElementSetUp(GstElement *, GstElement *element, gpointer)
{
    if (isDeviceSink(element)) {
        g_object_set(element, "buffer-time", kBufferMicroseconds, "latency-time",
                     kSegmentMicroseconds, nullptr);
    }
}

} // namespace

bool setUpSoundOutput(GstElement *playbin, const QString &fileOutput)
{
    if (!fileOutput.isEmpty()) {
        GstElement *sink = fileSink(fileOutput);
        if (!sink)
            return false;
        g_object_set(playbin, "audio-sink", sink, nullptr);
        return true;
    }
    // Whichever device sink plays, playbin's own choice included, is set up as it is added.
    g_signal_connect(playbin, "element-setup", G_CALLBACK(onElementSetUp), nullptr);
    if (GstElement *sink = soundServerSink()) {
        g_object_set(playbin, "audio-sink", sink, nullptr);
        gst_object_unref(sink);
    }
    return true;
}

} // namespace platform
