#include "online/centrereveal.h"

#include "notify/windowtween.h"

#include <QRegion>
#include <QWidget>

#include <algorithm>
#include <utility>

namespace {

constexpr int RevealTweenId = 1;

// The centred part of the window that is shown at fraction of its full size; never empty,
// since an empty mask would show the whole window.
void showFraction(QWidget *window, qreal fraction)
{
    const QSize full = window->size();
    const int width = std::max(1, qRound(full.width() * fraction));
    const int height = std::max(1, qRound(full.height() * fraction));
    window->setMask(
        QRegion((full.width() - width) / 2, (full.height() - height) / 2, width, height));
}

// One reveal at a time: a new one takes over from where the running one is.
void stopRunningReveal(QWidget *window)
{
    const auto tweens = window->findChildren<WindowTween *>(QString(), Qt::FindDirectChildrenOnly);
    for (WindowTween *tween : tweens) {
        if (tween->id() == RevealTweenId)
            tween->stop();
    }
}

void startReveal(QWidget *window, int durationMs, std::function<void(qreal)> step,
                 std::function<void()> done)
{
    stopRunningReveal(window);
    auto *tween = new WindowTween(window, RevealTweenId, std::max(durationMs, 1),
                                  QEasingCurve::Linear, std::move(step));
    QObject::connect(tween, &QAbstractAnimation::finished, window, std::move(done));
    tween->start(QAbstractAnimation::DeleteWhenStopped);
}

} // namespace

void ExpandFromCentre(QWidget *window, int durationMs)
{
    showFraction(window, 0.0);
    window->show();
    startReveal(
        window, durationMs, [window](qreal progress) { showFraction(window, progress); },
        [window] { window->clearMask(); });
}

void CollapseToCentre(QWidget *window, int durationMs)
{
    startReveal(
        window, durationMs, [window](qreal progress) { showFraction(window, 1.0 - progress); },
        [window] {
            window->hide();
            window->clearMask();
        });
}
