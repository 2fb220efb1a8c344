#pragma once

#include <QObject>
#include <QPoint>

#include <functional>

class QWidget;

// The ease curves of the notification animations; e(t) for the elapsed fraction t of the duration.
enum class EaseCurve {
    OutBack,  // 1 - b(1 - t), b(u) = 2.70158 u^3 - 1.70158 u^2: overshoots by 10 % near t = 0.58
    OutCubic, // 1 - (1 - t)^3
    OutSine,  // sin(t * pi / 2)
};

// The animations and delays of one top-level window, each tagged with an identifier so that they
// can be cancelled by kind. Everything runs on the GUI thread through Qt's animation framework,
// which ticks with the screen's refresh rate only while something moves or fades; while nothing
// but delays is pending, it sleeps until the nearest one ends. The animator is a child of its
// window: destroying the window drops every animation and delay with it.
class WindowAnimator final : public QObject
{
    Q_OBJECT

public:
    // Opacity is counted 0 to 255, as the window's opacity times 255.
    static constexpr int Opaque = 255;

    explicit WindowAnimator(QWidget *window);

    // Moves the window's outer top-left corner from where it is now to (left, top); its size is
    // kept. Values are start + (target - start) * e(t), rounded to whole numbers.
    void animatePosition(int left, int top, int durationMs, EaseCurve curve, int id);

    // Fades from the current opacity to target. done runs once, on the tick that reaches the end,
    // and never for an animation that was cancelled.
    void animateOpacity(int target, int durationMs, EaseCurve curve, int id,
                        std::function<void()> done = {});

    // Stops the running animations tagged id where they are: no jump to the end, no completion
    // callback.
    void cancelAnimations(int id);
    // The same for every running animation, whatever its tag.
    void cancelAllAnimations();

    // Calls callback once after ms milliseconds, unless cancelled first. A delay costs no ticks
    // of the animation timer.
    void startDelay(int ms, int id, std::function<void()> callback);
    // Cancels the pending delays tagged id.
    void cancelDelays(int id);

    // The window's opacity in whole steps of 0 to 255.
    int opacity() const;
    // The window's outer top-left corner: where a slide last put it, while the window itself has
    // not yet heard of the move, which it does once the slide ends.
    QPoint position() const;

    // The animator of window, created on first use.
    static WindowAnimator *of(QWidget *window);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void setOpacity(int value);
    void setPosition(QPoint position);
    // Once no slide runs: the window's own idea of its place caught up with the display's.
    void settle();
    // The display reports the window's moves to Qt again.
    void hearMoves();

    QWidget *const m_window;
    // The last whole opacity set here, which the window itself may keep only approximately, and
    // what the window reported right after, to notice when someone else has changed it since.
    int m_opacity;
    qreal m_reportedOpacity;
    // The same for the position.
    QPoint m_position;
    QPoint m_reportedPosition;
    int m_runningSlides = 0;
    // While it slides, the display does not tell Qt of the window's moves.
    bool m_unheardMoves = false;
};
