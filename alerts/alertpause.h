#pragma once

#include "alertkind.h"

#include <QList>
#include <QObject>
#include <QTimer>

#include <chrono>
#include <functional>
#include <optional>

// "Pause Alerts for 1 Hour": while it lasts no alert is shown or heard, while the alert rules
// keep running; what it held back is told when it ends. The hour is counted on the wall clock,
// so that a machine suspended for longer finds the pause over when it wakes.
class AlertPause final : public QObject
{
    Q_OBJECT

public:
    using Clock = std::function<std::chrono::system_clock::time_point()>;
    static constexpr std::chrono::hours Length{1};

    explicit AlertPause(Clock clock, QObject *parent = nullptr);

    // On: a new hour from now. Off: the pause ends now.
    void setPaused(bool on);
    bool isPaused() const { return m_until.has_value(); }

    // An alert that is due: true when it may be shown now, false when the pause holds it back.
    bool lets(AlertKind kind);

    // Ends the pause once its hour is over by the clock.
    void check();

signals:
    // The pause is over; held: the kinds of alert it held back, each once.
    void ended(const QList<AlertKind> &held);

private:
    Q_DISABLE_COPY_MOVE(AlertPause)

    void end();

    const Clock m_clock;
    std::optional<std::chrono::system_clock::time_point> m_until;
    QList<AlertKind> m_held;
    QTimer m_timer;
};
