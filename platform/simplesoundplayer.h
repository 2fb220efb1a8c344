#pragma once

#include <QString>
#include <QtGlobal>

#include <memory>

namespace platform {

// The desktop's own way to play a short sound, for when the sound engine cannot.
class SimpleSoundPlayer
{
public:
    virtual ~SimpleSoundPlayer() = default;

    // Returns at once and never shows anything. Plays text as the name of a desktop event sound,
    // else as a sound file, else the desktop's "dialog-warning" event sound.
    virtual void play(const QString &text) = 0;

protected:
    SimpleSoundPlayer() = default;
    Q_DISABLE_COPY_MOVE(SimpleSoundPlayer)
};

std::unique_ptr<SimpleSoundPlayer> CreateSimpleSoundPlayer();

} // namespace platform
