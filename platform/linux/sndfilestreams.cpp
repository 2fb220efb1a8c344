#include "platform/linux/sndfilestreams.h"

#include <QFile>

#include <pulse/stream.h>
#include <pulse/timeval.h>
#include <sndfile.h>

#include <algorithm>
#include <cerrno>
#include <utility>
#include <vector>

namespace platform {

namespace {

// An alert needs no low latency: the server holds up to two seconds, so that a short sound is
// handed over whole at once, and asks for more a half second at a time, so that a long one wakes
// the thread twice a second while it plays.
constexpr pa_usec_t kServerBufferMicroseconds = 2000000;
constexpr pa_usec_t kServerRequestMicroseconds = 500000;
// The file output is written a tenth of a second at a time, as a device would take it.
constexpr int kPaceMilliseconds = 100;

SNDFILE *createWave(const QString &path, int rate, int channels)
{
    SF_INFO info{};
    info.samplerate = rate;
    info.channels = channels;
    info.format = SF_FORMAT_WAV | SF_FORMAT_PCM_16;
    return sf_open(QFile::encodeName(path).constData(), SFM_WRITE, &info);
}

timeval fromNow(int milliseconds)
{
    timeval when{};
    pa_gettimeofday(&when);
    return *pa_timeval_add(&when, pa_usec_t(milliseconds) * PA_USEC_PER_MSEC);
}

} // namespace

struct SndfileStreams::Stream
{
    Stream(SndfileStreams *owner, SoundHandle handle, std::unique_ptr<SoundFileDecoder> decoder,
           QString fileOutput)
        : owner(owner)
        , handle(handle)
        , decoder(std::move(decoder))
        , fileOutput(std::move(fileOutput))
    {
    }

    ~Stream() { silence(); }
    Q_DISABLE_COPY_MOVE(Stream)

    // Drops the output, the server's stream or the file, where the stream stands.
    void silence()
    {
        pa_mainloop_api *api = owner->m_thread.api();
        if (pacer) {
            api->time_free(pacer);
            pacer = nullptr;
        }
        if (draining) {
            pa_operation_cancel(draining);
            pa_operation_unref(draining);
            draining = nullptr;
        }
        if (pulse) {
            pa_stream_set_state_callback(pulse, nullptr, nullptr);
            pa_stream_set_write_callback(pulse, nullptr, nullptr);
            pa_stream_disconnect(pulse);
            pa_stream_unref(pulse);
            pulse = nullptr;
        }
        if (wave) {
            sf_close(wave);
            wave = nullptr;
        }
    }

    SndfileStreams *const owner;
    const SoundHandle handle;
    const std::unique_ptr<SoundFileDecoder> decoder;
    const QString fileOutput;
    bool playing = false;
    bool ended = false;
    // Frames handed to the output since the stream (re)started.
    qint64 framesOut = 0;
    pa_stream *pulse = nullptr;
    pa_operation *draining = nullptr;
    SNDFILE *wave = nullptr;
    pa_time_event *pacer = nullptr;
    std::vector<qint16> samples;
};

SndfileStreams::SndfileStreams(QObject *context, EndHandler onEnd)
    : m_context(context)
    , m_onEnd(std::move(onEnd))
{
}

SndfileStreams::~SndfileStreams()
{
    m_thread.run([this] {
        m_streams.clear();
        releaseServer();
    });
}

void SndfileStreams::create(SoundHandle stream, const QString &path, const QString &fileOutput)
{
    const bool taken = m_thread.post([this, stream, path, fileOutput] {
        std::unique_ptr<SoundFileDecoder> decoder = m_clips.open(path);
        if (!decoder) {
            report(stream, Ending::PassedOn);
            return;
        }
        m_streams.insert_or_assign(
            stream, std::make_unique<Stream>(this, stream, std::move(decoder), fileOutput));
    });
    // Without the thread nothing plays here: the sound goes elsewhere.
    if (!taken)
        report(stream, Ending::PassedOn);
}

void SndfileStreams::play(SoundHandle stream)
{
    m_thread.post([this, stream] {
        const auto found = m_streams.find(stream);
        if (found == m_streams.end() || found->second->playing)
            return;
        found->second->playing = true;
        start(*found->second);
    });
}

void SndfileStreams::stop(SoundHandle stream)
{
    m_thread.post([this, stream] {
        const auto found = m_streams.find(stream);
        if (found == m_streams.end())
            return;
        Stream &stopped = *found->second;
        stopped.playing = false;
        stopped.silence();
        stopped.framesOut = 0;
        stopped.decoder->rewind();
    });
}

void SndfileStreams::free(SoundHandle stream)
{
    m_thread.post([this, stream] { m_streams.erase(stream); });
}

void SndfileStreams::freeAll()
{
    m_thread.run([this] { m_streams.clear(); });
}

void SndfileStreams::report(SoundHandle stream, Ending ending)
{
    QMetaObject::invokeMethod(
        m_context, [onEnd = m_onEnd, stream, ending] { onEnd(stream, ending); },
        Qt::QueuedConnection);
}

void SndfileStreams::start(Stream &stream)
{
    if (!stream.fileOutput.isEmpty()) {
        startFile(stream);
        return;
    }
    if (!m_server) {
        // The connection is made for the first sound and kept; the streams waiting for it
        // start once it is ready.
        connectServer();
        return;
    }
    if (pa_context_get_state(m_server) == PA_CONTEXT_READY)
        startPulse(stream);
}

void SndfileStreams::connectServer()
{
    m_server = pa_context_new(m_thread.api(), program_invocation_short_name);
    if (!m_server) {
        onServerState();
        return;
    }
    pa_context_set_state_callback(
        m_server,
        [](pa_context *, void *streams) {
            static_cast<SndfileStreams *>(streams)->onServerState();
        },
        this);
    // A server that is not running is not started for an alert: the sound goes elsewhere.
    if (pa_context_connect(m_server, nullptr, PA_CONTEXT_NOAUTOSPAWN, nullptr) < 0)
        onServerState();
}

void SndfileStreams::onServerState()
{
    const pa_context_state_t state = m_server ? pa_context_get_state(m_server) : PA_CONTEXT_FAILED;
    if (state == PA_CONTEXT_READY) {
        for (auto &[handle, stream] : m_streams) {
            if (stream->playing && stream->fileOutput.isEmpty() && !stream->pulse)
                startPulse(*stream);
        }
        return;
    }
    if (state != PA_CONTEXT_FAILED && state != PA_CONTEXT_TERMINATED)
        return;
    // Every stream to the server ends with it; one that played nothing yet may play elsewhere.
    std::vector<Stream *> lost;
    for (auto &[handle, stream] : m_streams) {
        if (stream->playing && stream->fileOutput.isEmpty() && !stream->ended)
            lost.push_back(stream.get());
    }
    for (Stream *stream : lost)
        end(*stream, stream->framesOut > 0 ? Ending::Played : Ending::PassedOn);
    // Not inside its own callback: released once the callback has returned.
    pa_context *server = std::exchange(m_server, nullptr);
    if (server) {
        m_thread.post([server] {
            pa_context_set_state_callback(server, nullptr, nullptr);
            pa_context_disconnect(server);
            pa_context_unref(server);
        });
    }
}

void SndfileStreams::releaseServer()
{
    if (!m_server)
        return;
    pa_context_set_state_callback(m_server, nullptr, nullptr);
    pa_context_disconnect(m_server);
    pa_context_unref(m_server);
    m_server = nullptr;
}

void SndfileStreams::startPulse(Stream &stream)
{
    const pa_sample_spec sampleFormat{PA_SAMPLE_S16NE, uint32_t(stream.decoder->rate()),
                                      uint8_t(stream.decoder->channels())};
    pa_proplist *properties = pa_proplist_new();
    pa_proplist_sets(properties, PA_PROP_MEDIA_ROLE, "event");
    stream.pulse =
        pa_stream_new_with_proplist(m_server, "alert", &sampleFormat, nullptr, properties);
    pa_proplist_free(properties);
    if (!stream.pulse) {
        end(stream, Ending::PassedOn);
        return;
    }
    pa_stream_set_state_callback(
        stream.pulse,
        [](pa_stream *pulse, void *data) {
            auto *playing = static_cast<Stream *>(data);
            if (pa_stream_get_state(pulse) == PA_STREAM_FAILED)
                playing->owner->end(*playing,
                                    playing->framesOut > 0 ? Ending::Played : Ending::PassedOn);
        },
        &stream);
    pa_stream_set_write_callback(
        stream.pulse,
        [](pa_stream *, size_t bytes, void *data) {
            auto *playing = static_cast<Stream *>(data);
            playing->owner->fill(*playing, bytes);
        },
        &stream);
    const pa_buffer_attr buffer{
        .maxlength = uint32_t(-1),
        .tlength = uint32_t(pa_usec_to_bytes(kServerBufferMicroseconds, &sampleFormat)),
        .prebuf = uint32_t(-1),
        .minreq = uint32_t(pa_usec_to_bytes(kServerRequestMicroseconds, &sampleFormat)),
        .fragsize = uint32_t(-1),
    };
    if (pa_stream_connect_playback(stream.pulse, nullptr, &buffer, PA_STREAM_NOFLAGS, nullptr,
                                   nullptr)
        < 0)
        end(stream, Ending::PassedOn);
}

void SndfileStreams::fill(Stream &stream, size_t bytes)
{
    const size_t frameBytes = size_t(stream.decoder->frameBytes());
    while (bytes >= frameBytes) {
        void *buffer = nullptr;
        size_t size = bytes;
        if (pa_stream_begin_write(stream.pulse, &buffer, &size) < 0 || !buffer)
            return;
        const qint64 frames = stream.decoder->read(static_cast<qint16 *>(buffer),
                                                   qint64(std::min(size, bytes) / frameBytes));
        if (frames == 0) {
            pa_stream_cancel_write(stream.pulse);
            finishInput(stream);
            return;
        }
        pa_stream_write(stream.pulse, buffer, size_t(frames) * frameBytes, nullptr, 0,
                        PA_SEEK_RELATIVE);
        stream.framesOut += frames;
        bytes -= std::min(bytes, size_t(frames) * frameBytes);
    }
}

void SndfileStreams::finishInput(Stream &stream)
{
    if (stream.framesOut == 0) {
        end(stream, Ending::PassedOn);
        return;
    }
    pa_stream_set_write_callback(stream.pulse, nullptr, nullptr);
    // Draining also starts a sound shorter than the buffer, which never fills it.
    stream.draining = pa_stream_drain(
        stream.pulse,
        [](pa_stream *, int, void *data) {
            auto *played = static_cast<Stream *>(data);
            pa_operation_unref(std::exchange(played->draining, nullptr));
            played->owner->end(*played, Ending::Played);
        },
        &stream);
    if (!stream.draining)
        end(stream, Ending::Played);
}

void SndfileStreams::startFile(Stream &stream)
{
    const timeval now = fromNow(0);
    stream.pacer = m_thread.api()->time_new(
        m_thread.api(), &now,
        [](pa_mainloop_api *, pa_time_event *, const timeval *, void *data) {
            auto *playing = static_cast<Stream *>(data);
            playing->owner->pace(*playing);
        },
        &stream);
}

void SndfileStreams::pace(Stream &stream)
{
    const qint64 frames = qint64(stream.decoder->rate()) * kPaceMilliseconds / 1000;
    stream.samples.resize(size_t(frames * stream.decoder->channels()));
    const qint64 decoded = stream.decoder->read(stream.samples.data(), frames);
    if (decoded == 0) {
        end(stream, stream.framesOut > 0 ? Ending::Played : Ending::PassedOn);
        return;
    }
    // Made with the first sound decoded, so that a file of none passes on without one.
    if (!stream.wave)
        stream.wave =
            createWave(stream.fileOutput, stream.decoder->rate(), stream.decoder->channels());
    if (!stream.wave) {
        end(stream, Ending::PassedOn);
        return;
    }
    sf_writef_short(stream.wave, stream.samples.data(), decoded);
    stream.framesOut += decoded;
    const timeval next = fromNow(kPaceMilliseconds);
    m_thread.api()->time_restart(stream.pacer, &next);
}

void SndfileStreams::end(Stream &stream, Ending ending)
{
    if (stream.ended)
        return;
    stream.ended = true;
    stream.playing = false;
    // The file is complete before the end is told. The server's stream is let go once the
    // callback that ended it has returned, with the stream itself.
    if (stream.wave)
        sf_close(std::exchange(stream.wave, nullptr));
    if (stream.pacer)
        m_thread.api()->time_free(std::exchange(stream.pacer, nullptr));
    if (stream.pulse) {
        pa_stream_set_state_callback(stream.pulse, nullptr, nullptr);
        pa_stream_set_write_callback(stream.pulse, nullptr, nullptr);
    }
    const SoundHandle handle = stream.handle;
    m_thread.post([this, handle] { m_streams.erase(handle); });
    report(handle, ending);
}

} // namespace platform
