#pragma once

#include <QPauseAnimation>

// One pending delay of a WindowAnimator. A pause to Qt's animation timer, which does not tick
// for pauses: while nothing but delays is pending it sleeps until the nearest one ends.
class WindowDelay final : public QPauseAnimation
{
    Q_OBJECT

public:
    WindowDelay(QObject *owner, int id, int durationMs);

    int id() const { return m_id; }

private:
    const int m_id;
};
