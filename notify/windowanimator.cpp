#include "notify/windowanimator.h"

#include "notify/windowtween.h"

#include <QWidget>

#include <algorithm>
#include <utility>

namespace {

QEasingCurve easing(EaseCurve curve)
{
    switch (curve) {
    case EaseCurve::OutBack: {
        QEasingCurve outBack(QEasingCurve::OutBack);
        outBack.setOvershoot(1.70158);
        return outBack;
    }
    case EaseCurve::OutCubic:
        return QEasingCurve::OutCubic;
    case EaseCurve::OutSine:
        break;
    }
    return QEasingCurve::OutSine;
}

int interpolate(int from, int to, qreal progress)
{
    return qRound(from + (to - from) * progress);
}

void start(WindowAnimator *animator, WindowTween::Kind kind, int id, int durationMs,
           const QEasingCurve &curve, std::function<void(qreal)> step, std::function<void()> done)
{
    (new WindowTween(animator, kind, id, durationMs, curve, std::move(step), std::move(done)))
        ->start(QAbstractAnimation::DeleteWhenStopped);
}

void cancel(WindowAnimator *animator, WindowTween::Kind kind, int id)
{
    // A stopped tween is only scheduled for deletion, so the list stays valid while stopping.
    const QList<WindowTween *> tweens =
        animator->findChildren<WindowTween *>(QString(), Qt::FindDirectChildrenOnly);
    for (WindowTween *tween : tweens) {
        if (tween->isCancelledBy(kind, id))
            tween->stop();
    }
}

} // namespace

WindowAnimator::WindowAnimator(QWidget *window)
    : QObject(window)
    , m_window(window)
    , m_opacity(qRound(window->windowOpacity() * Opaque))
    , m_reportedOpacity(window->windowOpacity())
{
}

void WindowAnimator::animatePosition(int left, int top, int durationMs, EaseCurve curve, int id)
{
    const QPoint from = m_window->pos();
    start(this, WindowTween::Kind::Animation, id, durationMs, easing(curve),
          [this, from, left, top](qreal progress) {
              m_window->move(interpolate(from.x(), left, progress),
                             interpolate(from.y(), top, progress));
          },
          {});
}

void WindowAnimator::animateOpacity(int target, int durationMs, EaseCurve curve, int id,
                                    std::function<void()> done)
{
    const int from = opacity();
    start(this, WindowTween::Kind::Animation, id, durationMs, easing(curve),
          [this, from, target](qreal progress) { setOpacity(interpolate(from, target, progress)); },
          std::move(done));
}

void WindowAnimator::cancelAnimations(int id)
{
    cancel(this, WindowTween::Kind::Animation, id);
}

void WindowAnimator::startDelay(int ms, int id, std::function<void()> callback)
{
    // On the animation timer rather than a timer of its own, so delays share its clock.
    start(this, WindowTween::Kind::Delay, id, ms, QEasingCurve(), {}, std::move(callback));
}

void WindowAnimator::cancelDelays(int id)
{
    cancel(this, WindowTween::Kind::Delay, id);
}

int WindowAnimator::opacity() const
{
    const qreal reported = m_window->windowOpacity();
    return reported == m_reportedOpacity ? m_opacity : qRound(reported * Opaque);
}

WindowAnimator *WindowAnimator::of(QWidget *window)
{
    auto *animator = window->findChild<WindowAnimator *>(QString(), Qt::FindDirectChildrenOnly);
    return animator ? animator : new WindowAnimator(window);
}

void WindowAnimator::setOpacity(int value)
{
    // OutBack overshoots past the target; opacity has nowhere to go beyond its ends.
    m_opacity = std::clamp(value, 0, Opaque);
    m_window->setWindowOpacity(qreal(m_opacity) / Opaque);
    m_reportedOpacity = m_window->windowOpacity();
}
