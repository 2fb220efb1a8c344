/*
 * Tells from two successive charges whether the low alert is due.
 */
#include "lowalertrule.h"

void LowAlertRule::setChoice(bool enabled, int level)
{
    m_enabled = enabled;
    m_level = level;
}

bool LowAlertRule::take(int percent, int lastPercent)
{
    const bool atLevel = m_enabled && m_level >= percent;
    m_state = atLevel ? State::Tracking : State::Idle;
    // At level 10, a fall from 11 to 10 alerts; a second 10 does not.
    return atLevel && percent < lastPercent;
}
