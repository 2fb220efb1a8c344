#include "notificationstack.h"

#include "notificationwindow.h"
#include "windowanimator.h"

#include <QApplication>
#include <QGuiApplication>
#include <QPointer>
#include <QScreen>

#include <utility>

namespace {

constexpr int LayoutAnimation = 123;
constexpr int FadeInAnimation = 456;
// The close's slide and fade. Nothing cancels by it: the close first stops every animation of the
// window.
constexpr int CloseAnimation = 789;

} // namespace

QRect TNotificationStack::PrimaryWorkArea()
{
    return QGuiApplication::primaryScreen()->availableGeometry();
}

TNotificationStack::TNotificationStack(WorkArea workArea)
    : m_workArea(std::move(workArea))
{
}

int TNotificationStack::workAreaRight() const
{
    const QRect area = m_workArea();
    return area.x() + area.width();
}

TNotificationStack::~TNotificationStack()
{
    // Every window placed here that still exists goes with the stack: the listed ones, and those
    // still fading out or waiting for their deferred release, which would otherwise outlive the
    // stack they call on close and never be released once the event loop has ended.
    QList<QPointer<TNotificationWindow>> placed;
    const QWidgetList windows = QApplication::topLevelWidgets();
    for (QWidget *widget : windows) {
        auto *window = qobject_cast<TNotificationWindow *>(widget);
        if (window && window->FStack == this)
            placed.append(window);
    }
    for (const QPointer<TNotificationWindow> &window : placed)
        delete window.data();
}

void TNotificationStack::Add(TNotificationWindow *window)
{
    window->FStack = this;
    FList.append(window);

    const QRect screen = QGuiApplication::primaryScreen()->geometry();
    window->move(workAreaRight() - window->width(), screen.y() + screen.height());
    window->show();

    UpdatePositions();
}

void TNotificationStack::UpdatePositions()
{
    QList<TNotificationWindow *> open;
    for (auto it = FList.crbegin(); it != FList.crend(); ++it) {
        if (!(*it)->FClosed)
            open.append(*it);
    }
    if (open.isEmpty())
        return;

    // Asked once a layout: every window of it goes to the same edge.
    const QRect area = m_workArea();
    const int right = area.x() + area.width();
    int top = area.y() + area.height();
    for (TNotificationWindow *window : open)
        WindowAnimator::of(window)->cancelAnimations(LayoutAnimation);

    int windowIndex = 0;
    for (TNotificationWindow *window : open) {
        WindowAnimator *animator = WindowAnimator::of(window);
        top -= window->height();
        // The newest window arrives in half the time the others take to make room.
        const int duration =
            windowIndex == 0 ? InPositionAnimationDuration / 2 : InPositionAnimationDuration;
        animator->animatePosition(right - window->width(), top, duration, EaseCurve::OutBack,
                                  LayoutAnimation);
        animator->animateOpacity(WindowAnimator::Opaque, InAlphaAnimationDuration,
                                 EaseCurve::OutSine, FadeInAnimation);
        ++windowIndex;
    }
}

void TNotificationStack::Close(TNotificationWindow *window)
{
    const qsizetype index = FList.indexOf(window);
    if (index < 0)
        return;

    WindowAnimator *animator = WindowAnimator::of(window);
    animator->cancelAllAnimations();
    animator->animatePosition(workAreaRight(), animator->position().y(),
                              OutPositionAnimationDuration, EaseCurve::OutCubic, CloseAnimation);
    // Released after its pending events, never inside the animation's own callback.
    if (animator->opacity() == 0) {
        window->deleteLater();
    } else {
        animator->animateOpacity(0, OutAlphaAnimationDuration, EaseCurve::OutSine, CloseAnimation,
                                 [window] { window->deleteLater(); });
    }

    FList.removeAt(index);
    if (window->isActiveWindow() && !FList.isEmpty())
        FList.at(index > 0 ? index - 1 : 0)->activateWindow();

    UpdatePositions();
}
