#include "notify/windowanimator.h"

#include "notify/windowdelay.h"
#include "notify/windowtween.h"
#include "platform/windowmotion.h"

#include <QGuiApplication>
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

// A zero duration would end inside start(), running done before the caller has returned; one
// millisecond ends it on the next tick like any other.
int runLength(int durationMs)
{
    return std::max(durationMs, 1);
}

void start(QAbstractAnimation *run, std::function<void()> done)
{
    // Qt emits finished() only for a run that reached its end, never for one stopped early.
    if (done)
        QObject::connect(run, &QAbstractAnimation::finished, run, std::move(done));
    run->start(QAbstractAnimation::DeleteWhenStopped);
}

// Stops the animator's runs of type Run tagged id, or all of them when id is 0.
template <typename Run>
void cancel(WindowAnimator *animator, int id)
{
    // A stopped run is only scheduled for deletion, so the list stays valid while stopping.
    const QList<Run *> runs = animator->findChildren<Run *>(QString(), Qt::FindDirectChildrenOnly);
    for (Run *run : runs) {
        if (id == 0 || run->id() == id)
            run->stop();
    }
}

} // namespace

WindowAnimator::WindowAnimator(QWidget *window)
    : QObject(window)
    , m_window(window)
    , m_opacity(qRound(window->windowOpacity() * Opaque))
    , m_reportedOpacity(window->windowOpacity())
    , m_position(window->pos())
    , m_reportedPosition(window->pos())
{
}

void WindowAnimator::animatePosition(int left, int top, int durationMs, EaseCurve curve, int id)
{
    const QPoint from = position();
    start(new WindowTween(this, id, runLength(durationMs), easing(curve),
                          [this, from, left, top](qreal progress) {
                              setPosition({interpolate(from.x(), left, progress),
                                           interpolate(from.y(), top, progress)});
                          }),
          {});
}

void WindowAnimator::animateOpacity(int target, int durationMs, EaseCurve curve, int id,
                                    std::function<void()> done)
{
    const int from = opacity();
    start(new WindowTween(this, id, runLength(durationMs), easing(curve),
                          [this, from, target](qreal progress) {
                              setOpacity(interpolate(from, target, progress));
                          }),
          std::move(done));
}

void WindowAnimator::cancelAnimations(int id)
{
    cancel<WindowTween>(this, id);
}

void WindowAnimator::startDelay(int ms, int id, std::function<void()> callback)
{
    // On the animation timer rather than a timer of its own, so delays share its clock.
    start(new WindowDelay(this, id, runLength(ms)), std::move(callback));
}

void WindowAnimator::cancelDelays(int id)
{
    cancel<WindowDelay>(this, id);
}

int WindowAnimator::opacity() const
{
    const qreal reported = m_window->windowOpacity();
    return reported == m_reportedOpacity ? m_opacity : qRound(reported * Opaque);
}

QPoint WindowAnimator::position() const
{
    const QPoint reported = m_window->pos();
    return reported == m_reportedPosition || reported == m_position ? m_position : reported;
}

WindowAnimator *WindowAnimator::of(QWidget *window)
{
    auto *animator = window->findChild<WindowAnimator *>(QString(), Qt::FindDirectChildrenOnly);
    return animator ? animator : new WindowAnimator(window);
}

bool WindowAnimator::displayShowsOpacity()
{
    return !QGuiApplication::platformName().startsWith(u"wayland"_qs);
}

void WindowAnimator::setPosition(QPoint position)
{
    m_position = position;
    // Straight to the display where it can, one request a frame: Qt's own move of a window sends
    // its size hints along, and hears them back, on every frame. Qt learns of the move from the
    // display's answer. Only at one pixel a point, where Qt's coordinates are the display's.
    const bool moved =
        m_window->isVisible() && m_window->devicePixelRatioF() == 1.0
        && platform::moveNativeWindow(m_window->internalWinId(), position.x(), position.y());
    if (!moved)
        m_window->move(position);
    m_reportedPosition = m_window->pos();
}

void WindowAnimator::setOpacity(int value)
{
    // OutBack overshoots past the target; opacity has nowhere to go beyond its ends.
    m_opacity = std::clamp(value, 0, Opaque);
    if (displayShowsOpacity())
        m_window->setWindowOpacity(qreal(m_opacity) / Opaque);
    m_reportedOpacity = m_window->windowOpacity();
}
