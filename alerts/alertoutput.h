#pragma once

#include "alertchoices.h"
#include "alertkind.h"
#include "criticalaction.h"

#include <QString>
#include <QtGlobal>

#include <functional>

// What shows the alerts, in the program's own windows or through the desktop's notifications,
// with their sounds. What is shown, and when, is decided before it is called.
class AlertOutput
{
public:
    static constexpr int CountdownNotificationStep = 5;

    virtual ~AlertOutput() = default;

    // The sound files and where the alerts go, from the next alert on.
    virtual void setChoices(const AlertChoices &choices) = 0;

    // "Low Battery" or "Full Battery" with the charge, then the alert's sound. A repeat of the
    // full alert takes the place of the service's previous one.
    virtual void present(AlertKind kind, int percent) = 0;

    // What an alert told no longer holds (the full alert's mains power or charge is gone, the
    // low alert's machine is on mains again): its notification of the service is taken off,
    // where one is still shown. Windows leave by themselves.
    virtual void withdraw(AlertKind kind) = 0;

    // "Show a modern notification" (baslik: the title, in its caption; metin1, metin2: its two
    // lines of text).
    virtual void ModernNotificationGoster(const QString &baslik, const QString &metin1,
                                          const QString &metin2) = 0;

    // What the system would not do at the critical level: shown as the two alerts are, the
    // program's name in the caption and, in the service, the first line as the summary; critical,
    // and there until the user dismisses it.
    virtual void presentRefusal(const QString &firstLine, const QString &secondLine) = 0;

    // The countdown before the critical level's action, until endCountdown(): "Critical
    // Battery" with the seconds left, in a window that stays or in one notification of the service
    // that lasts as long and offers "Cancel"; then the low alert's sound. cancelled is called when
    // the user cancels: a click on the window (or its closing), the service's "Cancel", or the
    // user dismissing the notification.
    virtual void startCountdown(CriticalAction action, int secondsLeft,
                                std::function<void()> cancelled) = 0;
    // The window shows the seconds left; the service's notification is replaced with them every
    // CountdownNotificationStep seconds, in place.
    virtual void showCountdown(int secondsLeft) = 0;
    virtual void endCountdown() = 0;

protected:
    AlertOutput() = default;
    Q_DISABLE_COPY_MOVE(AlertOutput)
};
