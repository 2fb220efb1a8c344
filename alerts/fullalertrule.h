#pragma once

#include <optional>

// "Full Battery", time to unplug: on mains at or above the full level, at once at each rise and
// then every 30 seconds while that lasts. A value of one source's rule: the timer that repeats it
// is its owner's.
class FullAlertRule final
{
public:
    enum class State {
        Idle,      // not due
        Repeating, // due: on mains at or above the level (FullAlertActive)
    };

    // What one reading asks of the repeat.
    enum class Due {
        Nothing,  // the rule did not look: off, or the charge unknown
        EndsNow,  // below the level on mains: the repeat stops at once
        Repeats,  // at or above the level: the repeat runs on in its rhythm
        AlertNow, // a rise to or above the level: one alert now, and the repeat runs
    };

    // From the next reading on.
    void setChoice(bool enabled, int level);
    bool isEnabled() const { return m_enabled; }

    // One reading: on mains or not, the charge when known, and the last trusted charge before it
    // (-1 before the first). Off mains the rule is idle, and the repeat stops at its next tick.
    Due take(bool onMains, std::optional<int> percent, int lastPercent);
    // No battery: none can be full, and the repeat stops at its next tick.
    void clear() { m_state = State::Idle; }

    State state() const { return m_state; }
    // Whether the alert would be raised now.
    bool isDue() const { return m_enabled && m_state == State::Repeating; }

private:
    bool m_enabled = false;
    int m_level = 90;
    State m_state = State::Idle;
};
