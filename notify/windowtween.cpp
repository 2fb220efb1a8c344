#include "notify/windowtween.h"

#include <algorithm>
#include <utility>

WindowTween::WindowTween(QObject *owner, Kind kind, int id, int durationMs,
                         const QEasingCurve &curve, std::function<void(qreal)> step,
                         std::function<void()> done)
    : QAbstractAnimation(owner)
    , m_kind(kind)
    , m_id(id)
    // A zero duration would end inside start(), running done before the caller has returned;
    // one millisecond ends it on the next tick like any other.
    , m_duration(std::max(durationMs, 1))
    , m_curve(curve)
    , m_step(std::move(step))
    , m_done(std::move(done))
{
    // Qt emits finished() only for a run that reached its end, never for one stopped early.
    connect(this, &QAbstractAnimation::finished, this, [this] {
        if (m_done)
            m_done();
    });
}

int WindowTween::duration() const
{
    return m_duration;
}

bool WindowTween::isCancelledBy(Kind kind, int id) const
{
    return m_kind == kind && (id == 0 || m_id == id);
}

void WindowTween::updateCurrentTime(int currentTime)
{
    if (m_step)
        m_step(m_curve.valueForProgress(qreal(currentTime) / m_duration));
}
