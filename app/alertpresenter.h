#pragma once

#include "alertsound.h"
#include "batterymonitor.h"

#include <QString>

#include <memory>

class Settings;
class TNotificationStack;

// Shows each alert: a notification that rises into the screen's corner, then the sound the user
// chose for it. Owns the notification stack and the sound engine; destroying it takes down the
// windows and sounds still open.
class AlertPresenter final
{
public:
    explicit AlertPresenter(const Settings &settings);
    ~AlertPresenter();

    // False when the sound engine cannot start; sounds then go to the desktop's simple player.
    bool InitSoundEngine();

    // The notification with the program's name and the charge, then the alert's sound.
    void present(AlertKind kind, int percent);

    // One notification: the title in its caption, then two lines of text.
    void ModernNotificationGoster(const QString &baslik, const QString &metin1,
                                  const QString &metin2);

    const TNotificationStack &stack() const { return *FStack; }

private:
    Q_DISABLE_COPY_MOVE(AlertPresenter)

    const Settings &m_settings;
    std::unique_ptr<TNotificationStack> FStack;
    AlertSound m_sound;
};
