#include "platform/linux/gstreamerstreams.h"

#include "platform/linux/gstreameroutput.h"

#include <QFile>

#include <future>
#include <optional>

namespace platform {

namespace {

// playbin's "flags": audio only, so a file with pictures opens no video window. The value is
// GST_PLAY_FLAG_AUDIO, whose enum is not in GStreamer's public headers.
constexpr guint kPlayAudioOnly = 0x2;

QByteArray fileUri(const QString &path)
{
    gchar *uri = gst_filename_to_uri(QFile::encodeName(path).constData(), nullptr);
    const QByteArray result(uri);
    g_free(uri);
    return result;
}

// GStreamer ranks mpg123 and libav alike for MPEG audio, and the tie goes to libav by name.
// Loading libav maps libavcodec, libavfilter and their codec libraries for the rest of the run,
// tens of MiB, to play a short mp3; mpg123 plays MPEG audio layers 1 to 3 and is small. libav
// stays the decoder of what only it plays (AAC here).
void preferSmallMpegAudioDecoder()
{
    GstPluginFeature *mpg123 = gst_registry_lookup_feature(gst_registry_get(), "mpg123audiodec");
    if (!mpg123)
        return;
    gst_plugin_feature_set_rank(mpg123, GST_RANK_SECONDARY);
    gst_object_unref(mpg123);
}

// libav's type finders would load it, with libavcodec, libavfilter and the libraries they need,
// for any file that the other type finders cannot name, such as one that holds no sound at all;
// those others name every format the program plays.
void leaveTypeFindingToSmallPlugins()
{
    GstRegistry *registry = gst_registry_get();
    GList *features = gst_registry_get_feature_list_by_plugin(registry, "libav");
    for (GList *item = features; item; item = item->next) {
        if (GST_IS_TYPE_FIND_FACTORY(item->data))
            gst_registry_remove_feature(registry, GST_PLUGIN_FEATURE(item->data));
    }
    gst_plugin_feature_list_free(features);
}

// GStreamer, started on the pool's thread for the first stream that needs it: reading its
// registry takes MiB and time that a run whose sounds all play elsewhere never spends.
bool startGstreamer()
{
    static const bool started = [] {
        if (!gst_init_check(nullptr, nullptr, nullptr))
            return false;
        GstElementFactory *playbin = gst_element_factory_find("playbin");
        if (!playbin)
            return false;
        gst_object_unref(playbin);
        preferSmallMpegAudioDecoder();
        leaveTypeFindingToSmallPlugins();
        return true;
    }();
    return started;
}

bool holdsSound(GstElement *pipeline)
{
    gint audioStreams = 0;
    g_object_get(pipeline, "n-audio", &audioStreams, nullptr);
    return audioStreams > 0;
}

} // namespace

void GstreamerStreams::PipelineDeleter::operator()(GstElement *pipeline) const
{
    gst_element_set_state(pipeline, GST_STATE_NULL);
    gst_object_unref(pipeline);
}

// The pipeline it watches is only compared, never used: it may be freed by the time the event
// is handled.
struct GstreamerStreams::BusWatch
{
    GstreamerStreams *streams;
    SoundHandle stream;
    const GstElement *pipeline;
};

GstreamerStreams::GstreamerStreams(QObject *context, EndHandler onEnd)
    : m_context(context)
    , m_onEnd(std::move(onEnd))
    // One thread, so that the calls run in the order they were made.
    , m_pool(g_thread_pool_new(runJob, nullptr, 1, FALSE, nullptr))
{
    // A stream's threads come from GLib's shared pool, which would otherwise keep idle threads
    // for a while after the stream ended; GStreamer plays rarely, threads are cheap.
    g_thread_pool_set_max_unused_threads(0);
}

GstreamerStreams::~GstreamerStreams()
{
    freeAll();
    // Pipelines are stopped: what their threads queued before is all that is left to run.
    g_thread_pool_free(m_pool, FALSE, TRUE);
}

void GstreamerStreams::create(SoundHandle stream, const QString &path, const QString &fileOutput)
{
    enqueue([this, stream, path, fileOutput] { build(stream, path, fileOutput); });
}

void GstreamerStreams::setState(SoundHandle stream, GstState state)
{
    enqueue([this, stream, state] {
        const auto found = m_streams.find(stream);
        if (found != m_streams.end())
            gst_element_set_state(found->second.pipeline.get(), state);
    });
}

void GstreamerStreams::free(SoundHandle stream)
{
    enqueue([this, stream] { m_streams.erase(stream); });
}

void GstreamerStreams::freeAll()
{
    std::promise<void> freed;
    enqueue([this, &freed] {
        m_streams.clear();
        freed.set_value();
    });
    freed.get_future().wait();
}

void GstreamerStreams::enqueue(std::function<void()> job)
{
    g_thread_pool_push(m_pool, new std::function<void()>(std::move(job)), nullptr);
}

void GstreamerStreams::runJob(gpointer job, gpointer)
{
    const std::unique_ptr<std::function<void()>> owned(static_cast<std::function<void()> *>(job));
    (*owned)();
}

void GstreamerStreams::build(SoundHandle stream, const QString &path, const QString &fileOutput)
{
    GstElement *playbin = startGstreamer() ? gst_element_factory_make("playbin", nullptr) : nullptr;
    if (!playbin) {
        end(stream, true);
        return;
    }
    GstElement *pipeline = GST_ELEMENT(gst_object_ref_sink(playbin));
    m_streams.emplace(stream, Stream{Pipeline(pipeline)});
    g_object_set(pipeline, "uri", fileUri(path).constData(), "flags", kPlayAudioOnly, nullptr);
    if (!setUpSoundOutput(pipeline, fileOutput)) {
        end(stream, true);
        return;
    }
    GstBus *bus = gst_element_get_bus(pipeline);
    gst_bus_set_sync_handler(bus, onBusMessage, new BusWatch{this, stream, pipeline},
                             [](gpointer watch) { delete static_cast<BusWatch *>(watch); });
    gst_object_unref(bus);
    // Opens the file, which fails at once when it cannot be read; typefinding and decoding go
    // on in the pipeline's own threads.
    if (gst_element_set_state(pipeline, GST_STATE_PAUSED) == GST_STATE_CHANGE_FAILURE)
        end(stream, true);
}

GstBusSyncReply GstreamerStreams::onBusMessage(GstBus *, GstMessage *message, gpointer data)
{
    std::optional<BusEvent> event;
    switch (GST_MESSAGE_TYPE(message)) {
    case GST_MESSAGE_ASYNC_DONE:
        event = BusEvent::Prerolled;
        break;
    case GST_MESSAGE_EOS:
        event = BusEvent::Ended;
        break;
    case GST_MESSAGE_ERROR:
        event = BusEvent::Failed;
        break;
    default:
        break;
    }
    if (event) {
        const auto *watch = static_cast<const BusWatch *>(data);
        // The pipeline is freed on the pool's thread, never on its own streaming thread.
        watch->streams->enqueue([streams = watch->streams, stream = watch->stream,
                                 pipeline = watch->pipeline,
                                 event = *event] { streams->onBusEvent(stream, pipeline, event); });
    }
    // Nobody reads the bus: keeping messages would only pile them up.
    gst_message_unref(message);
    return GST_BUS_DROP;
}

void GstreamerStreams::onBusEvent(SoundHandle stream, const GstElement *pipeline, BusEvent event)
{
    const auto found = m_streams.find(stream);
    // Freed, or ended already, maybe with its handle given again since.
    if (found == m_streams.end() || found->second.pipeline.get() != pipeline)
        return;
    Stream &playing = found->second;
    if (event == BusEvent::Prerolled) {
        // A picture prerolls too, but holds no sound.
        playing.holdsSound = playing.holdsSound || holdsSound(playing.pipeline.get());
        if (playing.holdsSound)
            return;
    }
    end(stream, !playing.holdsSound);
}

void GstreamerStreams::end(SoundHandle stream, bool failed)
{
    m_streams.erase(stream);
    QMetaObject::invokeMethod(
        m_context, [onEnd = m_onEnd, stream, failed] { onEnd(stream, failed); },
        Qt::QueuedConnection);
}

} // namespace platform
