#include "fullalertrule.h"

void FullAlertRule::setChoice(bool enabled, int level)
{
    m_enabled = enabled;
    m_level = level;
}

FullAlertRule::Due FullAlertRule::take(bool onMains, std::optional<int> percent, int lastPercent)
{
    if (!onMains) {
        m_state = State::Idle;
        return Due::Nothing;
    }
    // Switched off, the rule leaves the repeat as it stands: it ticks on silently until the
    // machine leaves mains power.
    if (!m_enabled || !percent)
        return Due::Nothing;
    if (m_level > *percent) {
        m_state = State::Idle;
        return Due::EndsNow;
    }
    m_state = State::Repeating;
    return *percent > lastPercent ? Due::AlertNow : Due::Repeats;
}
