#pragma once

#include <QString>
#include <QtGlobal>

#include <functional>
#include <memory>

namespace platform {

// One stream of a sound engine. 0 is never a stream; a handle is not given again while its
// stream lives.
using SoundHandle = quint32;

// Plays sound files, several at once: a stream that starts never cuts off one still playing.
// Every call comes from the thread that created the engine and returns at once: files are opened
// and decoded on the engine's own threads, and a stream frees itself once it has played to the
// end or failed.
//
// Tests hear the output: when the variable AMPELORA_SOUND_OUTPUT names a folder at init(), each
// stream writes what it plays, paced in real time like a sound device, to
// <folder>/stream-<handle>.wav instead of the sound device.
class SoundEngine
{
public:
    // Told, on the engine's thread, of a stream that ended before any of it was heard because
    // its file cannot be played (unreadable, not decodable, no sound in it); once per stream,
    // never for a stream that was stopped or freed first.
    using FailureHandler = std::function<void(SoundHandle stream, const QString &path)>;

    virtual ~SoundEngine() = default;

    // Starts the engine; false when it cannot play at all.
    virtual bool init() = 0;
    virtual void setFailureHandler(FailureHandler handler) = 0;
    // A new stream of the regular file at path, or 0 when the engine is not started or cannot
    // even begin to open the file. Whether the file decodes is learnt later, through the
    // failure handler.
    virtual SoundHandle createStream(const QString &path) = 0;
    virtual void play(SoundHandle stream) = 0;
    virtual void stop(SoundHandle stream) = 0;
    virtual void freeStream(SoundHandle stream) = 0;
    // Frees every stream still open; init() starts the engine again.
    virtual void shutdown() = 0;
    // How many streams are open: created, and neither ended nor freed.
    virtual int streamCount() const = 0;

protected:
    SoundEngine() = default;
    Q_DISABLE_COPY_MOVE(SoundEngine)
};

// The platform's engine, not started yet.
std::unique_ptr<SoundEngine> CreateSoundEngine();

} // namespace platform
