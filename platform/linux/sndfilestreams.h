#pragma once

#include "platform/linux/soundclips.h"
#include "platform/linux/soundthread.h"
#include "platform/soundengine.h"

#include <QObject>
#include <QString>

#include <pulse/context.h>

#include <functional>
#include <map>
#include <memory>

namespace platform {

// The sound engine's streams that libsndfile decodes, played through the PulseAudio (or
// PipeWire) server over one connection kept once made, or written to a WAV file paced like a
// sound device. Everything is done on one kept thread, so that no call waits for a file or the
// server and no thread is started per sound; what a stream did is reported, once it is freed, on
// the context's thread. Where that thread runs no jobs, every stream passes on.
class SndfileStreams final
{
public:
    enum class Ending {
        Played,   // to its end, or until the server dropped it after some of it was heard
        PassedOn, // nothing of it was played: libsndfile cannot decode it, or no server answers
    };
    using EndHandler = std::function<void(SoundHandle stream, Ending ending)>;

    SndfileStreams(QObject *context, EndHandler onEnd);
    // Frees every stream and the connection, then ends the thread.
    ~SndfileStreams();

    // A stream of the file at path, opened and decoded on the thread; fileOutput, when not
    // empty, names the WAV file that takes the sound in place of the server.
    void create(SoundHandle stream, const QString &path, const QString &fileOutput);
    void play(SoundHandle stream);
    // Silences the stream and takes it back to its start.
    void stop(SoundHandle stream);
    // Frees the stream; its end is not reported.
    void free(SoundHandle stream);
    // Frees every stream and waits until they are freed; none of their ends is reported.
    void freeAll();

private:
    Q_DISABLE_COPY_MOVE(SndfileStreams)

    struct Stream;

    // From any thread: tells the stream's end on the context's thread.
    void report(SoundHandle stream, Ending ending);
    // On the thread only, as is everything below.
    void start(Stream &stream);
    void startPulse(Stream &stream);
    void startFile(Stream &stream);
    void connectServer();
    void onServerState();
    void releaseServer();
    // Decodes into the server's buffer as much as it asks for.
    void fill(Stream &stream, size_t bytes);
    // Writes the next stretch of the file output, and asks to be called when it has played.
    void pace(Stream &stream);
    // The input is decoded to its end: played once what was handed over has played.
    void finishInput(Stream &stream);
    void end(Stream &stream, Ending ending);

    QObject *m_context;
    EndHandler m_onEnd;
    std::map<SoundHandle, std::unique_ptr<Stream>> m_streams;
    SoundClips m_clips;
    pa_context *m_server = nullptr;
    // Last: the thread ends first, before what its jobs use.
    SoundThread m_thread;
};

} // namespace platform
