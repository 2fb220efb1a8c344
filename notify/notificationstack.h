#pragma once

#include <QList>
#include <QRect>
#include <QtGlobal>

#include <functional>

class TNotificationWindow;

// The open notification windows, stacked upward from the bottom-right corner of the work area:
// the newest lowest, each older one directly on top of the next newer one. Their arrival,
// re-arrangement and departure are animated.
class TNotificationStack final
{
public:
    // The part of the screen the windows may cover, asked again at every layout.
    using WorkArea = std::function<QRect()>;
    // The primary screen less the desktop's panels.
    static QRect PrimaryWorkArea();

    explicit TNotificationStack(WorkArea workArea = &PrimaryWorkArea);
    // Releases the windows still listed and those still leaving.
    ~TNotificationStack();

    // Places the window just below the screen, shows it without activating it and lays out
    // every open window again; the window then slides into the corner and fades in.
    void Add(TNotificationWindow *window);
    // Slides the window out to the right and fades it out, then releases it; the windows above
    // it drop into the gap. Does nothing for a window that is not listed.
    void Close(TNotificationWindow *window);

    // The open windows, oldest first.
    const QList<TNotificationWindow *> &List() const { return FList; }

    int InPositionAnimationDuration = 1000;
    int InAlphaAnimationDuration = 800;
    int OutPositionAnimationDuration = 500;
    int OutAlphaAnimationDuration = 300;

private:
    Q_DISABLE_COPY_MOVE(TNotificationStack)

    void UpdatePositions();
    // The first x right of the work area.
    int workAreaRight() const;

    const WorkArea m_workArea;
    QList<TNotificationWindow *> FList;
};
