/*
 * Runs a callback with eased progress over a fixed duration.
 */
#include "notify/windowtween.h"

#include <utility>

WindowTween::WindowTween(QObject *owner, int id, int durationMs, const QEasingCurve &curve,
                         std::function<void(qreal)> step)
    : QAbstractAnimation(owner)
    , m_id(id)
    , m_duration(durationMs)
    , m_curve(curve)
    , m_step(std::move(step))
{
}

int WindowTween::duration() const
{
    return m_duration;
}

void WindowTween::updateCurrentTime(int currentTime)
{
    // Needs a duration above zero, which the callers ensure; 250 of 1000 ms enters the curve as
    // 0.25.
    m_step(m_curve.valueForProgress(qreal(currentTime) / m_duration));
}
