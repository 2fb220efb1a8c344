#include "platform/soundengine.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QObject>

#include <gst/gst.h>

#include <functional>
#include <map>
#include <optional>

namespace platform {

namespace {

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

// What a pipeline's bus tells about its stream.
enum class StreamEvent { Prerolled, Ended, Failed };

// Carries a pipeline's stream events from GStreamer's threads to the engine's thread.
struct EventWatch
{
    QObject *context;
    std::function<void(StreamEvent)> onEvent;
};

std::optional<StreamEvent> streamEvent(GstMessage *message)
{
    switch (GST_MESSAGE_TYPE(message)) {
    case GST_MESSAGE_ASYNC_DONE:
        return StreamEvent::Prerolled;
    case GST_MESSAGE_EOS:
        return StreamEvent::Ended;
    case GST_MESSAGE_ERROR:
        return StreamEvent::Failed;
    default:
        return std::nullopt;
    }
}

GstBusSyncReply onBusMessage(GstBus *, GstMessage *message, gpointer data)
{
    if (const std::optional<StreamEvent> event = streamEvent(message)) {
        const auto *watch = static_cast<const EventWatch *>(data);
        QMetaObject::invokeMethod(
            watch->context, [onEvent = watch->onEvent, event = *event] { onEvent(event); },
            Qt::QueuedConnection);
    }
    // Nobody reads the bus: keeping messages would only pile them up.
    gst_message_unref(message);
    return GST_BUS_DROP;
}

void watchEvents(GstElement *pipeline, EventWatch *watch)
{
    GstBus *bus = gst_element_get_bus(pipeline);
    gst_bus_set_sync_handler(bus, onBusMessage, watch,
                             [](gpointer data) { delete static_cast<EventWatch *>(data); });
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

bool holdsSound(GstElement *pipeline)
{
    gint audioStreams = 0;
    g_object_get(pipeline, "n-audio", &audioStreams, nullptr);
    return audioStreams > 0;
}

// GStreamer ranks mpg123 and libav alike for MPEG audio, and the tie goes to libav by name.
// Loading libav maps libavcodec, libavfilter and their codec libraries for the rest of the run,
// tens of MiB, to play a short mp3; mpg123 plays MPEG audio layers 1 to 3 and is small. libav
// stays the decoder of what only it plays (AAC, AIFF here).
void preferSmallMpegAudioDecoder()
{
    GstPluginFeature *mpg123 = gst_registry_lookup_feature(gst_registry_get(), "mpg123audiodec");
    if (!mpg123)
        return;
    gst_plugin_feature_set_rank(mpg123, GST_RANK_SECONDARY);
    gst_object_unref(mpg123);
}

// Loads now what every stream loads on the calling thread (playbin, the file source and the type
// finder), so that the first sound does not do it while a notification slides in; decoders and
// outputs load on the streams' own threads.
void loadPluginsOfEveryStream()
{
    for (const char *name : {"playback", "coreelements"}) {
        if (GstPlugin *plugin = gst_plugin_load_by_name(name))
            gst_object_unref(plugin);
    }
}

// One playbin per stream, so that streams overlap. All the waiting for the file happens on the
// pipeline's threads, which report back through their bus.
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
        preferSmallMpegAudioDecoder();
        loadPluginsOfEveryStream();
        // A stream's threads come from GLib's shared pool, which would otherwise keep idle
        // threads for a while after the stream ended; a sound is rare, threads are cheap.
        g_thread_pool_set_max_unused_threads(0);
        m_outputFolder = qEnvironmentVariable(kOutputVariable);
        m_started = true;
        return true;
    }

    void setFailureHandler(FailureHandler handler) override { m_onFailure = std::move(handler); }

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
        watchEvents(pipeline.get(), new EventWatch{&m_context, [this, handle](StreamEvent event) {
                                                       onStreamEvent(handle, event);
                                                   }});
        // Opens the file here, which fails at once when it cannot be read; typefinding and
        // decoding go on in the pipeline's threads.
        if (gst_element_set_state(pipeline.get(), GST_STATE_PAUSED) == GST_STATE_CHANGE_FAILURE)
            return 0;
        m_streams.emplace(handle, Stream{std::move(pipeline), path});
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
    struct Stream
    {
        Pipeline pipeline;
        QString path;
        // Decoded up to its first sound: from then on an end is no failure of the file.
        bool holdsSound = false;
    };

    void onStreamEvent(SoundHandle handle, StreamEvent event)
    {
        const auto found = m_streams.find(handle);
        if (found == m_streams.end())
            return;
        Stream &stream = found->second;
        if (event == StreamEvent::Prerolled) {
            // A picture prerolls too, but holds no sound.
            stream.holdsSound = stream.holdsSound || holdsSound(stream.pipeline.get());
            if (stream.holdsSound)
                return;
        }
        const bool failed = !stream.holdsSound;
        const QString path = stream.path;
        m_streams.erase(found);
        if (failed && m_onFailure)
            m_onFailure(handle, path);
    }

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
            gst_element_set_state(found->second.pipeline.get(), state);
    }

    // Stream events arrive here, on the engine's thread; declared first so that it outlives
    // the streams, whose threads report to it until they stop.
    QObject m_context;
    std::map<SoundHandle, Stream> m_streams;
    FailureHandler m_onFailure;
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
