#pragma once

// "Low Battery", time to plug in: at each drop to a new value at or below the low level, on mains
// or not. A value of one source's rule, so that each battery can have its own.
class LowAlertRule final
{
public:
    enum class State {
        Idle,     // above the level, or off
        Tracking, // at or below the level: each drop to a new value alerts
    };

    // From the next reading on.
    void setChoice(bool enabled, int level);

    // One trusted charge, and the one before it (-1 before the first, which never alerts): true
    // when the alert is due at this reading.
    bool take(int percent, int lastPercent);
    // No battery: nothing to track until one is read again.
    void clear() { m_state = State::Idle; }

    State state() const { return m_state; }
    // Whether the alert would be raised now.
    bool isDue() const { return m_enabled && m_state == State::Tracking; }

private:
    bool m_enabled = false;
    int m_level = 10;
    State m_state = State::Idle;
};
