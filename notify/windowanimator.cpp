#include "notify/windowanimator.h"

#include "notify/windowdelay.h"
#include "notify/windowtween.h"
#include "platform/windowmotion.h"

#include <QEvent>
#include <QWidget>
#include <QWindow>

#include <algorithm>
#include <optional>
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

// Stops the animator's runs of type Run that are of the kind asked for and tagged id, or of
// every tag without one.
template <typename Run, typename Matches>
void cancel(WindowAnimator *animator, std::optional<int> id, Matches matches)
{
    // A stopped run is only scheduled for deletion, so the list stays valid while stopping.
    const QList<Run *> runs = animator->findChildren<Run *>(QString(), Qt::FindDirectChildrenOnly);
    for (Run *run : runs) {
        if ((!id || run->id() == *id) && matches(run))
            run->stop();
    }
}

bool isUnshownFade(const WindowDelay *run)
{
    return run->kind() == WindowDelay::Kind::UnshownFade;
}

// Stops the animator's slides and fades tagged id, or of every tag without one.
void cancelAnimationsOf(WindowAnimator *animator, std::optional<int> id)
{
    cancel<WindowTween>(animator, id, [](const WindowTween *) { return true; });
    cancel<WindowDelay>(animator, id, isUnshownFade);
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
    window->installEventFilter(this);
}

void WindowAnimator::animatePosition(int left, int top, int durationMs, EaseCurve curve, int id)
{
    const QPoint from = position();
    auto *slide = new WindowTween(this, id, runLength(durationMs), easing(curve),
                                  [this, from, left, top](qreal progress) {
                                      setPosition({interpolate(from.x(), left, progress),
                                                   interpolate(from.y(), top, progress)});
                                  });
    ++m_runningSlides;
    connect(slide, &QAbstractAnimation::stateChanged, this,
            [this](QAbstractAnimation::State state) {
                if (state != QAbstractAnimation::Stopped)
                    return;
                // After what stopped it, which may start the next slide at once.
                if (--m_runningSlides == 0)
                    QMetaObject::invokeMethod(this, &WindowAnimator::settle, Qt::QueuedConnection);
            });
    start(slide, {});
}

void WindowAnimator::settle()
{
    if (m_runningSlides > 0 || !m_unheardMoves)
        return;
    hearMoves();
    m_window->move(m_position);
    m_reportedPosition = m_window->pos();
}

void WindowAnimator::hearMoves()
{
    if (std::exchange(m_unheardMoves, false))
        platform::hearWindowMoves(m_window->internalWinId(), true);
}

bool WindowAnimator::eventFilter(QObject *watched, QEvent *event)
{
    // The display would not tell Qt of the window's next showing otherwise.
    if (watched == m_window && event->type() == QEvent::Hide)
        hearMoves();
    return false;
}

void WindowAnimator::animateOpacity(int target, int durationMs, EaseCurve curve, int id,
                                    std::function<void()> done)
{
    // Asked once a fade. Where the display does not show opacity (Wayland, where Qt also warns on
    // every attempt, or X11 without a compositing manager) the fade keeps its time without the
    // timer's ticks, its look not being there to lose, and the window stays as it is.
    if (!platform::displayShowsOpacity()) {
        m_opacity = std::clamp(target, 0, Opaque);
        m_reportedOpacity = m_window->windowOpacity();
        start(new WindowDelay(this, id, runLength(durationMs), WindowDelay::Kind::UnshownFade),
              std::move(done));
        return;
    }
    const int from = opacity();
    start(new WindowTween(this, id, runLength(durationMs), easing(curve),
                          [this, from, target](qreal progress) {
                              setOpacity(interpolate(from, target, progress));
                          }),
          std::move(done));
}

void WindowAnimator::cancelAnimations(int id)
{
    cancelAnimationsOf(this, id);
}

void WindowAnimator::cancelAllAnimations()
{
    cancelAnimationsOf(this, std::nullopt);
}

void WindowAnimator::startDelay(int ms, int id, std::function<void()> callback)
{
    // On the animation timer rather than a timer of its own, so delays share its clock.
    start(new WindowDelay(this, id, runLength(ms)), std::move(callback));
}

void WindowAnimator::cancelDelays(int id)
{
    cancel<WindowDelay>(this, id, [](const WindowDelay *run) { return !isUnshownFade(run); });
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

void WindowAnimator::setPosition(QPoint position)
{
    m_position = position;
    // Straight to the display where it can, one request a frame and no answer: Qt's own move of a
    // window sends its size hints along, and hears the move back, on every frame. Qt learns of
    // the window's place once the slide ends. Only once the window is shown on the display, since
    // the display's reports of its showing are among those held back, and only at one pixel a
    // point, where Qt's coordinates are the display's.
    const QWindow *handle = m_window->windowHandle();
    const bool native = m_window->isVisible() && handle && handle->isExposed()
                        && m_window->devicePixelRatioF() == 1.0;
    if (native && !m_unheardMoves)
        m_unheardMoves = platform::hearWindowMoves(m_window->internalWinId(), false);
    if (!native
        || !platform::moveNativeWindow(m_window->internalWinId(), position.x(), position.y()))
        m_window->move(position);
    m_reportedPosition = m_window->pos();
}

void WindowAnimator::setOpacity(int value)
{
    // OutBack overshoots past the target; opacity has nowhere to go beyond its ends.
    m_opacity = std::clamp(value, 0, Opaque);
    m_window->setWindowOpacity(qreal(m_opacity) / Opaque);
    m_reportedOpacity = m_window->windowOpacity();
}
