#pragma once

#include "batteryfigures.h"

#include <QtGlobal>

#include <deque>
#include <optional>

// The system's draw averaged over the last two minutes, so that the time remaining does not jump
// with every reading. Only readings in one direction count: plugging in or out starts afresh,
// and the average is unknown until the readings span enough time to say.
class DrawAverage final
{
public:
    static constexpr qint64 WindowSeconds = 120;
    static constexpr qint64 SettleSeconds = 20;

    // A reading at time (seconds) in state, with the draw it told, if any.
    void add(qint64 time, BatteryFigures::State state, std::optional<double> powerW);
    std::optional<double> average() const;

private:
    struct Reading
    {
        qint64 time;
        double powerW;
    };

    BatteryFigures::State m_state = BatteryFigures::State::Unknown;
    std::deque<Reading> m_readings;
};
