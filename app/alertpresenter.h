#pragma once

#include "alertsound.h"
#include "batterymonitor.h"
#include "criticalaction.h"
#include "platform/desktopnotifications.h"

#include <QPointer>
#include <QString>

#include <functional>
#include <memory>
#include <optional>

class Settings;
class TMyNotificationWindow;
class TNotificationStack;

// Shows each alert: a notification that rises into the screen's corner, or one of the desktop's
// notification service when the user chose that, then the sound the user chose for it. Owns the
// notification stack, the service and the sound engine; destroying it takes down the windows and
// sounds still open, and answers of the service still due are dropped.
class AlertPresenter final
{
public:
    AlertPresenter(const Settings &settings,
                   std::unique_ptr<platform::DesktopNotifications> notifications);
    ~AlertPresenter();

    // False when the sound engine cannot start; sounds then go to the desktop's simple player.
    bool InitSoundEngine();

    // The notification with the program's name and the charge, then the alert's sound. A repeat
    // of the full alert takes the place of the service's previous one.
    void present(AlertKind kind, int percent);

    // One notification: the title in its caption, then two lines of text.
    void ModernNotificationGoster(const QString &baslik, const QString &metin1,
                                  const QString &metin2);

    // What the system would not do at the critical level: shown as the two alerts are, the
    // program's name in the caption and, in the service, the first line as the summary; critical.
    void presentRefusal(const QString &firstLine, const QString &secondLine);

    // The countdown before the critical level's action, until endCountdown(): "Critical
    // Battery" with the seconds left in a window that stays, or in one notification of the
    // service that lasts as long and offers "Cancel"; then the low alert's sound. cancelled is
    // called when the user cancels: a click on the window (or its closing), the service's
    // "Cancel", or the user dismissing the notification. It is shown whether or not the alerts
    // are paused: it warns of what the program is about to do.
    void startCountdown(CriticalAction action, int secondsLeft, std::function<void()> cancelled);
    // The window shows the seconds left; the service's notification keeps its first words.
    void showCountdown(int secondsLeft);
    void endCountdown();

    const TNotificationStack &stack() const { return *FStack; }

private:
    Q_DISABLE_COPY_MOVE(AlertPresenter)

    struct Countdown
    {
        CriticalAction action;
        int secondsLeft;
        std::function<void()> cancelled;
        QPointer<TMyNotificationWindow> window;
        std::optional<quint32> notificationId; // once the service has answered
    };

    // The countdown under way, through the service or in the window.
    void sendCountdown();
    void showCountdownWindow();
    // The user cancelled countdown number, unless that one is over.
    void countdownCancelled(quint64 number);

    // Through the service when the user chose it, else, or when the service fails, the window.
    void show(const QString &caption, const QString &firstLine, const QString &secondLine,
              platform::DesktopNotification notification, bool fullAlert);
    void showWindow(const QString &caption, const QString &firstLine, const QString &secondLine);

    const Settings &m_settings;
    std::unique_ptr<TNotificationStack> FStack;
    std::unique_ptr<platform::DesktopNotifications> m_notifications;
    quint32 m_lastFullId = 0; // the service's id of the last full alert; 0: none yet
    std::optional<Countdown> m_countdown;
    quint64 m_countdownNumber = 0; // tells the service's late answers about an earlier one
    AlertSound m_sound;
};
