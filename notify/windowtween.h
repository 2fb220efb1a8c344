#pragma once

#include <QAbstractAnimation>
#include <QEasingCurve>

#include <functional>

// One slide or fade of a WindowAnimator on Qt's animation timer: each tick hands the eased
// progress to step.
class WindowTween final : public QAbstractAnimation
{
    Q_OBJECT

public:
    WindowTween(QObject *owner, int id, int durationMs, const QEasingCurve &curve,
                std::function<void(qreal)> step);

    int duration() const override;
    int id() const { return m_id; }

protected:
    void updateCurrentTime(int currentTime) override;

private:
    const int m_id;
    const int m_duration;
    const QEasingCurve m_curve;
    const std::function<void(qreal)> m_step;
};
