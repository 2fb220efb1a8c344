#include "platform/soundengine.h"

#include "platform/linux/gstreamerstreams.h"
#include "platform/linux/sndfilestreams.h"

#include <QDir>
#include <QFileInfo>
#include <QObject>

#include <map>
#include <memory>

namespace platform {

namespace {

const char kOutputVariable[] = "AMPELORA_SOUND_OUTPUT";

// Keeps the streams' handles and paths. A stream is first given to libsndfile, which decodes
// every shipped sound and the common formats into the sound server on one kept thread; what it
// cannot play (AAC, no sound server) goes on to GStreamer, started and loaded only then. No call
// here waits for plugins, files or the sound server.
class LinuxSoundEngine final : public SoundEngine
{
public:
    bool init() override
    {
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
        m_streams.emplace(handle, Stream{path});
        m_sndfile.create(handle, path, fileOutput(handle));
        return handle;
    }

    void play(SoundHandle stream) override { setPlaying(stream, true); }

    void stop(SoundHandle stream) override { setPlaying(stream, false); }

    void freeStream(SoundHandle stream) override
    {
        const auto found = m_streams.find(stream);
        if (found == m_streams.end())
            return;
        if (found->second.inGstreamer)
            gstreamer().free(stream);
        else
            m_sndfile.free(stream);
        m_streams.erase(found);
    }

    void shutdown() override
    {
        m_streams.clear();
        m_sndfile.freeAll();
        if (m_gstreamer)
            m_gstreamer->freeAll();
        m_started = false;
    }

    int streamCount() const override { return static_cast<int>(m_streams.size()); }

private:
    struct Stream
    {
        QString path;
        bool inGstreamer = false;
        bool playing = false;
    };

    QString fileOutput(SoundHandle stream) const
    {
        return m_outputFolder.isEmpty()
                   ? QString()
                   : QDir(m_outputFolder).filePath(u"stream-%1.wav"_qs.arg(stream));
    }

    GstreamerStreams &gstreamer()
    {
        if (!m_gstreamer) {
            m_gstreamer = std::make_unique<GstreamerStreams>(
                &m_context,
                [this](SoundHandle stream, bool failed) { onGstreamerEnded(stream, failed); });
        }
        return *m_gstreamer;
    }

    void setPlaying(SoundHandle stream, bool playing)
    {
        const auto found = m_streams.find(stream);
        if (found == m_streams.end())
            return;
        found->second.playing = playing;
        if (found->second.inGstreamer)
            gstreamer().setState(stream, playing ? GST_STATE_PLAYING : GST_STATE_READY);
        else if (playing)
            m_sndfile.play(stream);
        else
            m_sndfile.stop(stream);
    }

    void onSndfileEnded(SoundHandle stream, SndfileStreams::Ending ending)
    {
        const auto found = m_streams.find(stream);
        if (found == m_streams.end())
            return;
        if (ending == SndfileStreams::Ending::Played) {
            m_streams.erase(found);
            return;
        }
        found->second.inGstreamer = true;
        gstreamer().create(stream, found->second.path, fileOutput(stream));
        if (found->second.playing)
            gstreamer().setState(stream, GST_STATE_PLAYING);
    }

    void onGstreamerEnded(SoundHandle stream, bool failed)
    {
        const auto found = m_streams.find(stream);
        if (found == m_streams.end())
            return;
        const QString path = found->second.path;
        m_streams.erase(found);
        if (failed && m_onFailure)
            m_onFailure(stream, path);
    }

    SoundHandle nextHandle()
    {
        do
            ++m_lastHandle;
        while (m_lastHandle == 0 || m_streams.contains(m_lastHandle));
        return m_lastHandle;
    }

    // Stream ends arrive here, on the engine's thread; declared first so that it outlives the
    // streams, whose threads report to it until they are freed.
    QObject m_context;
    std::map<SoundHandle, Stream> m_streams;
    SndfileStreams m_sndfile{&m_context, [this](SoundHandle stream, SndfileStreams::Ending ending) {
                                 onSndfileEnded(stream, ending);
                             }};
    std::unique_ptr<GstreamerStreams> m_gstreamer;
    FailureHandler m_onFailure;
    SoundHandle m_lastHandle = 0;
    QString m_outputFolder;
    bool m_started = false;
};

} // namespace

std::unique_ptr<SoundEngine> CreateSoundEngine()
{
    return std::make_unique<LinuxSoundEngine>();
}

} // namespace platform
