/*
 * Plays a sound file through the engine, or hands it to the simple player when the engine is not
 * ready, cannot open the file or reports a failure later. m_channel holds the newest stream, with
 * 0 for none. InitSoundEngine() has to succeed before the engine is used at all.
 */
#include "alertsound.h"

#include "base/programlog.h"

#include <QFileInfo>

AlertSound::AlertSound()
    : AlertSound(platform::CreateSoundEngine(), platform::CreateSimpleSoundPlayer())
{
}

AlertSound::AlertSound(std::unique_ptr<platform::SoundEngine> engine,
                       std::unique_ptr<platform::SimpleSoundPlayer> fallback)
    : m_engine(std::move(engine))
    , m_fallback(std::move(fallback))
{
    // The engine lives no longer than this object, and reports on its own (this) thread.
    m_engine->setFailureHandler([this](platform::SoundHandle stream, const QString &path) {
        onEngineFailed(stream, path);
    });
}

bool AlertSound::InitSoundEngine()
{
    m_engineReady = m_engine->init();
    return m_engineReady;
}

void AlertSound::PlayAlertSound(const QString &path)
{
    if (!QFileInfo(path).isFile()) {
        qCWarning(lcSound).noquote() << logLine(u"no sound file at %1"_qs.arg(path));
        return;
    }
    m_channel = m_engineReady ? m_engine->createStream(path) : 0;
    if (m_channel != 0) {
        m_engine->play(m_channel);
        return;
    }
    if (m_engineReady)
        qCWarning(lcSound).noquote()
            << logLine(u"cannot open %1; the desktop's player tries it"_qs.arg(path));
    m_fallback->play(path);
}

void AlertSound::onEngineFailed(platform::SoundHandle stream, const QString &path)
{
    // An older stream may fail after a newer sound has started. m_channel then keeps the newer
    // one, while the failed file still goes to the simple player.
    if (stream == m_channel)
        m_channel = 0;
    qCWarning(lcSound).noquote() << logLine(
        u"cannot play %1; the desktop's player tries it"_qs.arg(path));
    m_fallback->play(path);
}

void AlertSound::FreeSoundEngine()
{
    if (m_channel != 0) {
        m_engine->stop(m_channel);
        m_engine->freeStream(m_channel);
        m_channel = 0;
    }
    m_engine->shutdown();
    // A sound asked for after this goes to the simple player until InitSoundEngine() succeeds
    // again.
    m_engineReady = false;
}
