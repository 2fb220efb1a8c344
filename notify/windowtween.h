#pragma once

#include <QAbstractAnimation>
#include <QEasingCurve>

#include <functional>

// One timed run of a WindowAnimator on Qt's animation timer: each tick hands the eased progress
// to step, and done runs once on the tick that reaches the end. A delay is a tween without a
// step. Stopped early, it calls neither again; stopped either way, it deletes itself.
class WindowTween final : public QAbstractAnimation
{
    Q_OBJECT

public:
    enum class Kind { Animation, Delay };

    WindowTween(QObject *owner, Kind kind, int id, int durationMs, const QEasingCurve &curve,
                std::function<void(qreal)> step, std::function<void()> done);

    int duration() const override;

    // Whether cancelling kind by id, where 0 stands for every id, takes this tween.
    bool isCancelledBy(Kind kind, int id) const;

protected:
    void updateCurrentTime(int currentTime) override;

private:
    const Kind m_kind;
    const int m_id;
    const int m_duration;
    const QEasingCurve m_curve;
    const std::function<void(qreal)> m_step;
    const std::function<void()> m_done;
};
