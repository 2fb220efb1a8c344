#include "platform/soundengine.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QObject>

#include <gst/gst.h>

#include <functional>
#include <map>

namespace platform {

namespace {

// Long enough for any sound file on a local disk to start decoding, short enough that the
// window never seems to freeze.
constexpr GstClockTime kPrerollWait = 300 * GST_MSECOND;

// playbin's "flags": audio only, so a file with pictures opens no video window. The value is
// GST_PLAY_FLAG_AUDIO, whose enum is not in GStreamer's public headers.
constexpr guint kPlayAudioOnly = 0x2;

const char kOutputVariable[] = "AMPELORA_SOUND_OUTPUT";

struct PipelineDeleter
{
    void operator()(GstElement *pipeline) const
    {
        gst_element_set_state(pipeline, GST_STATE_NULL);
        gst_object_unref(pipeline);
    }
};
using Pipeline = std::unique_ptr<GstElement, PipelineDeleter>;

// What a pipeline's bus calls, from GStreamer's threads, when its stream ends.
struct EndWatch
{
    QObject *context;
    std::function<void()> onEnd;
};

GstBusSyncReply onBusMessage(GstBus *, GstMessage *message, gpointer data)
{
    const GstMessageType type = GST_MESSAGE_TYPE(message);
    if (type == GST_MESSAGE_EOS || type == GST_MESSAGE_ERROR) {
        const auto *watch = static_cast<const EndWatch *>(data);
        QMetaObject::invokeMethod(watch->context, watch->onEnd, Qt::QueuedConnection);
    }
    // Nobody reads the bus: keeping messages would only pile them up.
    gst_message_unref(message);
    return GST_BUS_DROP;
}

void watchEnd(GstElement *pipeline, EndWatch *watch)
{
    GstBus *bus = gst_element_get_bus(pipeline);
    gst_bus_set_sync_handler(bus, onBusMessage, watch,
                             [](gpointer data) { delete static_cast<EndWatch *>(data); });
    gst_object_unref(bus);
}

QByteArray fileUri(const QString &path)
{
    gchar *uri = gst_filename_to_uri(QFile::encodeName(path).constData(), nullptr);
    const QByteArray result(uri);
    g_free(uri);
    return result;
}

// Writes the stream, paced like a sound device, to a WAV file instead of the device.
GstElement *fileOutput(const QString &location)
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

// Decodes up to the first sound, so that a file that is not sound fails now; a picture decodes
// too, but holds no sound. A file still decoding after the wait is kept: if it fails later, its
// stream ends by itself.
bool prerolls(GstElement *pipeline)
{
    if (gst_element_set_state(pipeline, GST_STATE_PAUSED) == GST_STATE_CHANGE_FAILURE)
        return false;
    const GstStateChangeReturn result =
        gst_element_get_state(pipeline, nullptr, nullptr, kPrerollWait);
    if (result == GST_STATE_CHANGE_FAILURE)
        return false;
    if (result == GST_STATE_CHANGE_ASYNC)
        return true;
    gint audioStreams = 0;
    g_object_get(pipeline, "n-audio", &audioStreams, nullptr);
    return audioStreams > 0;
}

// One playbin per stream, so that streams overlap.
class GstreamerSoundEngine final : public SoundEngine
{
public:
    bool init() override
    {
        if (!gst_init_check(nullptr, nullptr, nullptr))
            return false;
        GstElementFactory *playbin = gst_element_factory_find("playbin");
        if (!playbin)
            return false;
        gst_object_unref(playbin);
        m_outputFolder = qEnvironmentVariable(kOutputVariable);
        m_started = true;
        return true;
    }

    SoundHandle createStream(const QString &path) override
    {
        // Only regular files: opening a pipe or a device could wait forever.
        if (!m_started || !QFileInfo(path).isFile())
            return 0;
        GstElement *playbin = gst_element_factory_make("playbin", nullptr);
        if (!playbin)
            return 0;
        Pipeline pipeline(GST_ELEMENT(gst_object_ref_sink(playbin)));
        const SoundHandle handle = nextHandle();
        g_object_set(pipeline.get(), "uri", fileUri(path).constData(), "flags", kPlayAudioOnly,
                     nullptr);
        if (!m_outputFolder.isEmpty()) {
            GstElement *output = fileOutput(
                QDir(m_outputFolder).filePath(u"stream-%1.wav"_qs.arg(handle)));
            if (!output)
                return 0;
            g_object_set(pipeline.get(), "audio-sink", output, nullptr);
        }
        watchEnd(pipeline.get(), new EndWatch{&m_context, [this, handle] { freeStream(handle); }});
        if (!prerolls(pipeline.get()))
            return 0;
        m_streams.emplace(handle, std::move(pipeline));
        return handle;
    }

    void play(SoundHandle stream) override { setState(stream, GST_STATE_PLAYING); }

    void stop(SoundHandle stream) override { setState(stream, GST_STATE_READY); }

    void freeStream(SoundHandle stream) override { m_streams.erase(stream); }

    void shutdown() override
    {
        m_streams.clear();
        m_started = false;
    }

    int streamCount() const override { return static_cast<int>(m_streams.size()); }

private:
    SoundHandle nextHandle()
    {
        do
            ++m_lastHandle;
        while (m_lastHandle == 0 || m_streams.contains(m_lastHandle));
        return m_lastHandle;
    }

    void setState(SoundHandle stream, GstState state)
    {
        const auto found = m_streams.find(stream);
        if (found != m_streams.end())
            gst_element_set_state(found->second.get(), state);
    }

    // Ends of streams arrive here, on the engine's thread; declared first so that it outlives
    // the streams, whose threads report to it until they stop.
    QObject m_context;
    std::map<SoundHandle, Pipeline> m_streams;
    SoundHandle m_lastHandle = 0;
    QString m_outputFolder;
    bool m_started = false;
};

} // namespace

std::unique_ptr<SoundEngine> createSoundEngine()
{
    return std::make_unique<GstreamerSoundEngine>();
}

} // namespace platform
