#pragma once

#include "platform/simplesoundplayer.h"
#include "platform/soundengine.h"

#include <QString>
#include <QtGlobal>

#include <memory>

// Plays the alert sounds: through the sound engine when it can decode the file, else through the
// desktop's simple player. Never waits and never shows anything.
class AlertSound final
{
public:
    // With the platform's engine and simple player.
    AlertSound();
    AlertSound(std::unique_ptr<platform::SoundEngine> engine,
               std::unique_ptr<platform::SimpleSoundPlayer> fallback);

    // False when the engine cannot start; every sound then goes to the simple player.
    bool InitSoundEngine();
    // Plays the file at path; nothing when no regular file is there ("None", "", gone, a folder).
    // A file the engine finds later that it cannot play goes to the simple player then.
    void PlayAlertSound(const QString &path);
    // Stops and frees the newest stream, then frees the engine with whatever it still holds.
    void FreeSoundEngine();

private:
    Q_DISABLE_COPY_MOVE(AlertSound)

    void onEngineFailed(platform::SoundHandle stream, const QString &path);

    std::unique_ptr<platform::SoundEngine> m_engine;
    std::unique_ptr<platform::SimpleSoundPlayer> m_fallback;
    bool m_engineReady = false;
    // The engine's stream of the newest sound (Channel); 0 when the engine could not open its
    // file, or found that it cannot play it.
    quint32 m_channel = 0;
};
