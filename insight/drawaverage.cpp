/*
 * Keeps a sliding window of power readings, emptied when they stop being comparable, and gives
 * their plain mean once they span 20 seconds.
 */
#include "drawaverage.h"

void DrawAverage::add(qint64 time, BatteryFigures::State state, std::optional<double> powerW)
{
    // A clock set back, or another direction, makes the readings so far meaningless.
    if (state != m_state || !powerW || (!m_readings.empty() && time < m_readings.back().time))
        m_readings.clear();
    m_state = state;
    if (!powerW)
        return;
    m_readings.push_back({time, *powerW});
    // The reading just added has this very time, so the loop stops at it at the latest and never
    // empties the deque.
    while (m_readings.front().time < time - WindowSeconds)
        m_readings.pop_front();
}

std::optional<double> DrawAverage::average() const
{
    using State = BatteryFigures::State;
    if ((m_state != State::Charging && m_state != State::Discharging) || m_readings.empty()
        || m_readings.back().time - m_readings.front().time < SettleSeconds)
        return std::nullopt;
    double sum = 0;
    for (const Reading &reading : m_readings)
        sum += reading.powerW;
    return sum / double(m_readings.size());
}
