#pragma once

#include <QList>
#include <QtGlobal>

class TNotificationWindow;

// The open notification windows, stacked upward from the bottom-right corner of the primary
// screen's work area: the newest lowest, each older one directly on top of the next newer one.
// Their arrival, re-arrangement and departure are animated.
class TNotificationStack final
{
public:
    TNotificationStack() = default;
    // Releases the windows still listed and those still leaving.
    ~TNotificationStack();

    // Places the window just below the screen, shows it without activating it and lays out
    // every open window again; the window then slides into the corner and fades in.
    void Add(TNotificationWindow *window);
    // Slides the window out to the right and fades it out, then releases it; the windows above
    // it drop into the gap. Does nothing for a window that is not listed.
    void Close(TNotificationWindow *window);
    // Closes every window: with their animations, or released at once without.
    void CloseAll(bool animate);

    // The open windows, oldest first.
    const QList<TNotificationWindow *> &List() const { return FList; }

    int InPositionAnimationDuration = 1000;
    int InAlphaAnimationDuration = 800;
    int OutPositionAnimationDuration = 500;
    int OutAlphaAnimationDuration = 300;

private:
    Q_DISABLE_COPY_MOVE(TNotificationStack)

    void UpdatePositions();

    QList<TNotificationWindow *> FList;
};
