#pragma once

#include "platform/powerstatus.h"

#include <deque>
#include <optional>
#include <string>

// Hands out the readings a test queues, an empty optional a failed reading; once they are all
// read, the machine stays as the last one found it.
class QueuedReader final : public platform::PowerStatusReader
{
public:
    std::optional<platform::PowerStatus> read() override
    {
        if (!readings.empty()) {
            last = readings.front();
            readings.pop_front();
        }
        return last;
    }

    std::deque<std::optional<platform::PowerStatus>> readings;

private:
    std::optional<platform::PowerStatus> last;
};

// One reading: "M95" on mains and charging, "m100" on mains but not charging, "B12" on battery,
// "M?" and "B?" the same with the charge unknown, "N" no battery on mains, "U" a reading that
// could tell nothing, "X" a failed reading.
inline std::optional<platform::PowerStatus> statusOf(const std::string &step)
{
    using platform::PowerSource;
    using platform::PowerStatus;
    const std::string figure = step.substr(1);
    const std::optional<int> percent =
        figure.empty() || figure == "?" ? std::nullopt : std::optional(std::stoi(figure));
    switch (step.front()) {
    // clang-format off
    case 'M': return PowerStatus{PowerSource::Mains, true, true, percent};
    case 'm': return PowerStatus{PowerSource::Mains, true, false, percent};
    case 'B': return PowerStatus{PowerSource::Battery, true, false, percent};
    case 'N': return PowerStatus{PowerSource::Mains, false, false, std::nullopt};
    case 'U': return PowerStatus::unknown();
    default: return std::nullopt;
        // clang-format on
    }
}
