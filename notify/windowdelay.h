#pragma once

#include <QPauseAnimation>

// One pending delay of a WindowAnimator, or a fade that the display would not show, which then
// only keeps its time. A pause to Qt's animation timer, which does not tick for pauses: while
// nothing but pauses is pending it sleeps until the nearest one ends.
class WindowDelay final : public QPauseAnimation
{
    Q_OBJECT

public:
    enum class Kind {
        Delay,
        UnshownFade, // cancelled with the animations, not with the delays
    };

    WindowDelay(QObject *owner, int id, int durationMs, Kind kind = Kind::Delay);

    int id() const { return m_id; }
    Kind kind() const { return m_kind; }

private:
    const int m_id;
    const Kind m_kind;
};
