#include "platform/soundengine.h"

#include "platform/linux/gstreamerstreams.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QObject>

#include <gst/gst.h>

#include <map>

namespace platform {

namespace {

const char kOutputVariable[] = "AMPELORA_SOUND_OUTPUT";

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

// Keeps the streams' handles and paths; their pipelines live in GstreamerStreams, so that no
// call here waits for plugins, files or the sound server.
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
        leaveTypeFindingToSmallPlugins();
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
        // Only regular files: opening a pipe or a device could wait forever. What cannot be
        // read is refused here, where the caller learns it at once.
        const QFileInfo file(path);
        if (!m_started || !file.isFile() || !file.isReadable())
            return 0;
        const SoundHandle handle = nextHandle();
        m_paths.emplace(handle, path);
        m_pipelines.create(handle, path,
                           m_outputFolder.isEmpty()
                               ? QString()
                               : QDir(m_outputFolder).filePath(u"stream-%1.wav"_qs.arg(handle)));
        return handle;
    }

    void play(SoundHandle stream) override { setState(stream, GST_STATE_PLAYING); }

    void stop(SoundHandle stream) override { setState(stream, GST_STATE_READY); }

    void freeStream(SoundHandle stream) override
    {
        if (m_paths.erase(stream) != 0)
            m_pipelines.free(stream);
    }

    void shutdown() override
    {
        m_paths.clear();
        m_pipelines.freeAll();
        m_started = false;
    }

    int streamCount() const override { return static_cast<int>(m_paths.size()); }

private:
    void onStreamEnded(SoundHandle stream, bool failed)
    {
        const auto found = m_paths.find(stream);
        if (found == m_paths.end())
            return;
        const QString path = found->second;
        m_paths.erase(found);
        if (failed && m_onFailure)
            m_onFailure(stream, path);
    }

    SoundHandle nextHandle()
    {
        do
            ++m_lastHandle;
        while (m_lastHandle == 0 || m_paths.contains(m_lastHandle));
        return m_lastHandle;
    }

    void setState(SoundHandle stream, GstState state)
    {
        if (m_paths.contains(stream))
            m_pipelines.setState(stream, state);
    }

    // Stream ends arrive here, on the engine's thread; declared first so that it outlives the
    // pipelines, whose threads report to it until they are freed.
    QObject m_context;
    // The path of each stream that is open.
    std::map<SoundHandle, QString> m_paths;
    GstreamerStreams m_pipelines{
        &m_context, [this](SoundHandle stream, bool failed) { onStreamEnded(stream, failed); }};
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
