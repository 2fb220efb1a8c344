#pragma once

#include "criticalaction.h"
#include "platform/powerstatus.h"

#include <QObject>

#include <chrono>
#include <functional>
#include <optional>

// The action at the critical level, once per discharge. Armed at start: on battery, with the
// charge known and at or below the level, a 60-second countdown starts; plugging in or a charge
// above the level cancels it, and the rule stays armed. The user's cancel ends it and disarms the
// rule, as does the action, which comes once the countdown has run out on battery still at or
// below the level. Only mains power arms it again, so a machine woken still at the critical
// level is left alone. An unknown charge neither starts nor ends a countdown.
//
// It has no timer: the battery monitor's reading each second drives it, and its clock tells the
// time. The clock is steady (CLOCK_MONOTONIC, which stops while the machine sleeps), so a
// countdown interrupted by a sleep goes on with the seconds it had left.
class CriticalLevelRule final : public QObject
{
    Q_OBJECT

public:
    using Clock = std::function<std::chrono::steady_clock::time_point()>;
    static constexpr std::chrono::seconds CountdownLength{60};

    enum class State {
        Armed,        // waiting for the critical level on battery
        CountingDown, // the action comes when the countdown runs out
        Disarmed,     // done for this discharge: nothing until mains power
    };

    // start: Disarmed where the program's last run in this discharge left the rule done.
    explicit CriticalLevelRule(Clock clock, State start = State::Armed, QObject *parent = nullptr);

    // The choice in effect, from the next reading on. Another action ends a countdown under way;
    // the next reading starts one for the new action.
    void setChoice(CriticalAction action, int level);
    // One reading of the battery monitor; none when the machine told no power status.
    void take(const std::optional<platform::PowerStatus> &status);
    // The user's cancel: no action this discharge.
    void cancel();

    State state() const { return m_state; }

signals:
    // Each time state() changes, before what the change tells below.
    void stateChanged(CriticalLevelRule::State state);
    void countdownStarted(CriticalAction action, int secondsLeft);
    // At a reading that finds another number of seconds left, to the nearest.
    void countdownChanged(int secondsLeft);
    // Cancelled, or run out; the alert goes.
    void countdownEnded();
    // After countdownEnded: the action to take now.
    void actionDue(CriticalAction action);

private:
    Q_DISABLE_COPY_MOVE(CriticalLevelRule)

    int secondsLeft() const;
    void setState(State state);
    void end(State next);

    const Clock m_clock;
    CriticalAction m_action = CriticalAction::None;
    int m_level = 5;
    State m_state = State::Armed;
    std::chrono::steady_clock::time_point m_deadline;
    int m_shownSeconds = 0;
};
