#include "notify/windowanimator.h"

#include "notify/windowdelay.h"
#include "notify/windowtween.h"
#include "platform/windowmotion.h"

#include <QAbstractNativeEventFilter>
#include <QCoreApplication>
#include <QGuiApplication>
#include <QSet>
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

// While a window slides straight on the display, the display's answer to each frame is kept from
// Qt, which asks the display for the window's frame extents on each one, a round trip a frame.
// Once the window stops, Qt moves it to where it stands and learns its place from that answer.
class SlideAnswers final : public QAbstractNativeEventFilter
{
public:
    static SlideAnswers &instance()
    {
        // Never freed: the application keeps it until it ends.
        static SlideAnswers *const filter = [] {
            auto *created = new SlideAnswers;
            QCoreApplication::instance()->installNativeEventFilter(created);
            return created;
        }();
        return *filter;
    }

    void hold(quintptr window) { m_windows.insert(window); }
    void release(quintptr window) { m_windows.remove(window); }

    bool nativeEventFilter(const QByteArray &eventType, void *message, qintptr *) override
    {
        if (m_windows.isEmpty())
            return false;
        const std::optional<quintptr> moved = platform::movedNativeWindow(eventType, message);
        return moved && m_windows.contains(*moved);
    }

private:
    QSet<quintptr> m_windows;
};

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

WindowAnimator::~WindowAnimator()
{
    if (m_heldWindow != 0)
        SlideAnswers::instance().release(m_heldWindow);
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
    if (m_runningSlides > 0 || m_heldWindow == 0)
        return;
    SlideAnswers::instance().release(std::exchange(m_heldWindow, 0));
    m_window->move(m_position);
    m_reportedPosition = m_window->pos();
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
    // display's answer once the slide ends. Only at one pixel a point, where Qt's coordinates are
    // the display's.
    const bool moved =
        m_window->isVisible() && m_window->devicePixelRatioF() == 1.0
        && platform::moveNativeWindow(m_window->internalWinId(), position.x(), position.y());
    if (!moved) {
        m_window->move(position);
    } else if (m_heldWindow == 0) {
        m_heldWindow = m_window->internalWinId();
        SlideAnswers::instance().hold(m_heldWindow);
    }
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
