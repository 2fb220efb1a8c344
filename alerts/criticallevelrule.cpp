#include "criticallevelrule.h"

#include <utility>

using platform::PowerSource;

CriticalLevelRule::CriticalLevelRule(Clock clock, State start, QObject *parent)
    : QObject(parent)
    , m_clock(std::move(clock))
    , m_state(start)
{
}

void CriticalLevelRule::setChoice(CriticalAction action, int level)
{
    const bool otherAction = action != m_action;
    m_action = action;
    m_level = level;
    if (otherAction && m_state == State::CountingDown)
        end(State::Armed);
}

void CriticalLevelRule::take(const std::optional<platform::PowerStatus> &status)
{
    if (!status)
        return;
    if (status->source == PowerSource::Mains) {
        if (m_state == State::CountingDown)
            end(State::Armed);
        setState(State::Armed);
        return;
    }
    const std::optional<int> percent = status->hasBattery ? status->percent : std::nullopt;
    const bool onBattery = status->source == PowerSource::Battery;
    switch (m_state) {
    case State::Disarmed:
        return;
    case State::Armed:
        if (m_action != CriticalAction::None && onBattery && percent && *percent <= m_level) {
            m_deadline = m_clock() + CountdownLength;
            m_shownSeconds = secondsLeft();
            setState(State::CountingDown);
            emit countdownStarted(m_action, m_shownSeconds);
        }
        return;
    case State::CountingDown:
        break;
    }
    if (percent && *percent > m_level) {
        end(State::Armed);
        return;
    }
    const int left = secondsLeft();
    // Run out, the action waits for a reading that finds the machine still on battery and the
    // charge known.
    if (left == 0 && onBattery && percent) {
        const CriticalAction action = m_action;
        end(State::Disarmed);
        emit actionDue(action);
        return;
    }
    if (left != m_shownSeconds) {
        m_shownSeconds = left;
        emit countdownChanged(left);
    }
}

void CriticalLevelRule::cancel()
{
    // A cancel that comes after the countdown ended (a late answer of the desktop's service)
    // changes nothing.
    if (m_state == State::CountingDown)
        end(State::Disarmed);
}

int CriticalLevelRule::secondsLeft() const
{
    using namespace std::chrono;
    const auto left = duration_cast<milliseconds>(m_deadline - m_clock()).count();
    // The nearest whole second: the readings that tell it come once a second, each a little
    // early or late, so that the action comes at the reading nearest the end.
    return left <= 0 ? 0 : int((left + 500) / 1000);
}

void CriticalLevelRule::setState(State state)
{
    if (std::exchange(m_state, state) != state)
        emit stateChanged(state);
}

void CriticalLevelRule::end(State next)
{
    setState(next);
    emit countdownEnded();
}
