#pragma once

#include "alertoutput.h"
#include "alertsound.h"
#include "platform/desktopnotifications.h"

#include <QPointer>
#include <QString>

#include <functional>
#include <memory>
#include <optional>

class TMyNotificationWindow;
class TNotificationStack;

// Shows each alert: a notification that rises into the screen's corner, or one of the desktop's
// notification service when the user chose that, then the sound the user chose for it. Owns the
// notification stack, the service and the sound engine; destroying it takes down the windows and
// sounds still open and the countdown's notification, and answers of the service still due are
// dropped.
class AlertPresenter final : public AlertOutput
{
public:
    explicit AlertPresenter(std::unique_ptr<platform::DesktopNotifications> notifications);
    ~AlertPresenter() override;

    // False when the sound engine cannot start; sounds then go to the desktop's simple player.
    bool InitSoundEngine();

    void setChoices(const AlertChoices &choices) override;
    // With the program's name in the window's caption. Where the notification service holds
    // the user's notifications back (Do Not Disturb), the alert makes no sound, and its window
    // does not come; the service holds its own notification.
    void present(AlertKind kind, int percent) override;
    void withdraw(AlertKind kind) override;
    void ModernNotificationGoster(const QString &baslik, const QString &metin1,
                                  const QString &metin2) override;
    void presentRefusal(const QString &firstLine, const QString &secondLine) override;
    // Shown whether or not the alerts are paused: it warns of what the program is about to do.
    void startCountdown(CriticalAction action, int secondsLeft,
                        std::function<void()> cancelled) override;
    void showCountdown(int secondsLeft) override;
    void endCountdown() override;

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

    // The countdown under way, through the service or in the window; replacing the one the
    // service shows when there is one.
    void sendCountdown();
    void showCountdownWindow();
    // The service of countdown number went away with its notification: the window comes
    // instead, where the user can still cancel, unless that countdown is over.
    void countdownNotificationGone(quint64 number);
    // The user cancelled countdown number, unless that one is over.
    void countdownCancelled(quint64 number);

    // Through the service when the user chose it, else, or when the service fails, the window.
    void presentNow(AlertKind kind, int percent, bool held);
    // shown: where the service's id is kept while it may be on the screen; stays: a window that
    // stays until it is clicked.
    void show(const QString &caption, const QString &firstLine, const QString &secondLine,
              platform::DesktopNotification notification, quint32 *shown, bool stays = false);
    void showWindow(const QString &caption, const QString &firstLine, const QString &secondLine,
                    bool stays);

    AlertChoices m_choices;
    std::unique_ptr<TNotificationStack> FStack;
    std::unique_ptr<platform::DesktopNotifications> m_notifications;
    quint32 m_lastFullId = 0; // the service's id of the last full alert; 0: none yet
    // The service's ids of the alerts that may still be on the screen; 0: none.
    quint32 m_shownFullId = 0;
    quint32 m_shownLowId = 0;
    std::optional<Countdown> m_countdown;
    quint64 m_countdownNumber = 0; // tells the service's late answers about an earlier one
    AlertSound m_sound;
};
