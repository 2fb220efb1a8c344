/*
 * Feeds a BatteryMonitor prepared power readings and checks the alerts, the display values and the
 * repeat timer that follow. Short step strings such as "M95" become PowerStatus values, go into a
 * QueuedReader that the monitor owns, and are taken out when a test calls Timer1Timer(). The
 * repeat timer's handler is called by hand as well, so no test waits for thirty seconds to pass. A
 * table of step sequences covers the alert rules, and a fixture covers the display, the timer and
 * the charge kept between readings.
 */
#include "app/batterymonitor.h"
#include "tests/qtprint.h"

#include <QSignalSpy>

#include <gtest/gtest.h>

#include <deque>
#include <string>
#include <vector>

using platform::PowerStatus;

namespace {

// Hands out the readings a test queues; an empty optional is a failed reading.
class QueuedReader final : public platform::PowerStatusReader
{
public:
    std::optional<PowerStatus> read() override
    {
        // front() is undefined on an empty deque, so a test must queue a reading before each call
        // that makes the monitor read.
        std::optional<PowerStatus> next = readings.front();
        readings.pop_front();
        return next;
    }

    std::deque<std::optional<PowerStatus>> readings;
};

constexpr quint8 Mains = 1;
constexpr quint8 OnBattery = 0;
constexpr quint8 Charging = PowerStatus::Charging;
constexpr quint8 NotCharging = 0;

// One step of a sequence: a reading ("M95" on mains and charging, "m100" on mains but not
// charging, "B12" on battery, "?" unknown charge on battery, "N" no battery on mains, "X" a
// failed reading) or "tick" of the 30-second repeat timer.
PowerStatus statusOf(const std::string &step)
{
    // A one-character step has no digits, and std::stoi would throw on the empty rest, so it takes
    // the unknown value instead; "B12" gives 12.
    const int percent = step.size() > 1 ? std::stoi(step.substr(1)) : PowerStatus::Unknown;
    switch (step.front()) {
    case 'M': return {Mains, Charging, quint8(percent)};
    case 'm': return {Mains, NotCharging, quint8(percent)};
    case 'B': return {OnBattery, NotCharging, quint8(percent)};
    case '?': return {OnBattery, NotCharging, PowerStatus::Unknown};
    // "N" ends here. "X" would too, but the rules test turns it into an empty optional before
    // calling this function.
    default: return {Mains, PowerStatus::NoBattery, PowerStatus::Unknown};
    }
}

struct RuleCase
{
    const char *name;
    bool fullOn;
    int fullLevel;
    bool lowOn;
    int lowLevel;
    // step -> alerts it raises ("F95", "L9"; "" for none)
    std::vector<std::pair<std::string, std::string>> steps;
};

std::string alertText(const QList<QVariant> &arguments)
{
    const auto kind = arguments.at(0).value<AlertKind>();
    return (kind == AlertKind::Full ? "F" : "L") + std::to_string(arguments.at(1).toInt());
}

class AlertRulesTest : public testing::TestWithParam<RuleCase>
{
};

TEST_P(AlertRulesTest, AlertsFireExactlyWhenDue)
{
    const RuleCase &c = GetParam();
    auto reader = std::make_unique<QueuedReader>();
    // Taken before the move, which leaves the unique_ptr empty; the reader itself keeps its
    // address while the monitor owns it.
    QueuedReader &queue = *reader;
    BatteryMonitor monitor(std::move(reader));
    monitor.setFullAlert(c.fullOn, c.fullLevel);
    monitor.setLowAlert(c.lowOn, c.lowLevel);
    QSignalSpy alerts(&monitor, &BatteryMonitor::alert);

    int index = 0;
    for (const auto &[step, expected] : c.steps) {
        alerts.clear();
        if (step == "tick") {
            monitor.TimerFullyChargedTimer();
        } else {
            queue.readings.push_back(step == "X" ? std::nullopt : std::optional(statusOf(step)));
            monitor.Timer1Timer();
        }
        // The alerts of one step are joined in order, so a doubled alert would read "F95F95" and
        // fail against "F95".
        std::string raised;
        for (const auto &arguments : alerts)
            raised += alertText(arguments);
        EXPECT_EQ(raised, expected) << "step " << index << ": " << step;
        ++index;
    }
}

// A low alert needs a drop from the previous known charge, not a new lowest value: 10, 9, 9, 10, 9
// at level 10 alerts on the first 10 and on both falls to 9. A first reading of 5 stays silent
// because nothing came before it. The levels 0 and 100 in the case without a battery would fit any
// charge, so only the missing battery can keep it quiet. The names become parts of test names and
// must be unique, with letters and digits only.
INSTANTIATE_TEST_SUITE_P(
    , AlertRulesTest,
    testing::Values(
        RuleCase{"FullAtStartThenEveryTick", true, 90, false, 10,
                 {{"M95", "F95"}, {"tick", "F95"}, {"tick", "F95"}}},
        RuleCase{"EachRiseAddsOneAlert", true, 90, false, 10,
                 {{"M89", ""}, {"M90", "F90"}, {"M90", ""}, {"M91", "F91"}, {"tick", "F91"}}},
        RuleCase{"UnpluggedAtFullStopsAfterOneSilentTick", true, 90, false, 10,
                 {{"M100", "F100"}, {"B100", ""}, {"tick", ""}, {"tick", ""}}},
        RuleCase{"PluggedBackAtTheSameChargeWaitsForTheTick", true, 90, false, 10,
                 {{"m100", "F100"}, {"B100", ""}, {"tick", ""}, {"m100", ""}, {"tick", "F100"}}},
        RuleCase{"FallBelowTheLevelOnMainsStopsAtOnce", true, 90, false, 10,
                 {{"M92", "F92"}, {"M89", ""}, {"tick", ""}}},
        RuleCase{"UncheckedFullAlertTicksSilently", false, 90, false, 10,
                 {{"M95", ""}, {"tick", ""}}},
        RuleCase{"LowAlertAtEachNewDrop", false, 90, true, 10,
                 {{"B12", ""}, {"B11", ""}, {"B10", "L10"}, {"B9", "L9"}, {"B9", ""},
                  {"B10", ""}, {"B9", "L9"}}},
        RuleCase{"NoLowAlertAtStart", false, 90, true, 10, {{"B5", ""}, {"B5", ""}, {"B4", "L4"}}},
        RuleCase{"LowAlertAlsoOnMains", false, 90, true, 10, {{"M9", ""}, {"M8", "L8"}}},
        RuleCase{"NoBatteryNeverAlerts", true, 0, true, 100, {{"N", ""}, {"N", ""}, {"tick", ""}}},
        RuleCase{"BatteryRemovedStopsTheRepeat", true, 90, false, 10,
                 {{"M95", "F95"}, {"N", ""}, {"tick", ""}, {"tick", ""}}},
        RuleCase{"UnknownChargeNeitherRaisesNorHidesAnAlert", true, 90, true, 10,
                 {{"?", ""}, {"B50", ""}, {"?", ""}, {"B9", "L9"}, {"?", ""}, {"B9", ""}}},
        RuleCase{"FailedReadingChangesNothing", false, 90, true, 10,
                 {{"B11", ""}, {"X", ""}, {"B10", "L10"}}}),
    [](const auto &info) { return std::string(info.param.name); });

class BatteryMonitorTest : public testing::Test
{
protected:
    BatteryMonitorTest()
        : monitor([this] {
              auto reader = std::make_unique<QueuedReader>();
              queue = reader.get();
              return reader;
          }())
    {
    }

    BatteryDisplay read(const std::string &step)
    {
        QSignalSpy displays(&monitor, &BatteryMonitor::displayChanged);
        queue->readings.push_back(statusOf(step));
        monitor.Timer1Timer();
        // Without a signal the result is a default BatteryDisplay. "M100" and "m100" follow each
        // other with the same expected display, so the monitor has to emit for the second one too.
        return displays.isEmpty() ? BatteryDisplay{} : displays.last().at(0).value<BatteryDisplay>();
    }

    // Must stay declared before monitor: the lambda that builds monitor sets this pointer, and a
    // later initializer would put it back to null.
    QueuedReader *queue = nullptr;
    BatteryMonitor monitor;
};

TEST_F(BatteryMonitorTest, DisplayOfEachKindOfReading)
{
    const QColor green(0, 128, 0);
    const QColor red(255, 0, 0);
    struct Row
    {
        std::string step;
        BatteryDisplay expected;
    };
    // At 100 the text is "Fully Charged" whether charging or not, while 95 on mains without
    // charging counts as "Discharging". An unknown charge shows 0 and "?", not the 40 read just
    // before.
    const Row rows[] = {
        {"M95", {true, 95, Qt::white, u"95%"_qs, u"Charging"_qs, green}},
        {"M100", {true, 100, Qt::white, u"100%"_qs, u"Fully Charged"_qs, green}},
        {"m100", {true, 100, Qt::white, u"100%"_qs, u"Fully Charged"_qs, green}},
        {"m95", {true, 95, Qt::white, u"95%"_qs, u"Discharging"_qs, red}},
        {"B40", {true, 40, Qt::white, u"40%"_qs, u"Discharging"_qs, red}},
        {"?", {true, 0, Qt::white, u"?"_qs, u"Discharging"_qs, red}},
        {"N", {false, 0, QColor(0, 128, 255), QString(), u"AC Power"_qs, Qt::black}},
    };
    for (const Row &row : rows)
        EXPECT_EQ(read(row.step), row.expected) << row.step;
}

TEST_F(BatteryMonitorTest, RepeatTimerRunsEveryThirtySecondsAndKeepsItsRhythm)
{
    const auto *repeat = monitor.findChild<QTimer *>(u"TimerFullyCharged"_qs);
    ASSERT_NE(repeat, nullptr);
    EXPECT_EQ(repeat->interval(), 30000);
    EXPECT_FALSE(repeat->isActive());

    monitor.setFullAlert(true, 90);
    read("M95");
    ASSERT_TRUE(repeat->isActive());
    // Starting a running QTimer again stops it and registers a new timer id, so an unchanged id
    // shows that it was left running.
    const int rhythm = repeat->timerId();
    read("M96");
    EXPECT_EQ(repeat->timerId(), rhythm) << "a rise alerts at once but does not restart the rhythm";
}

TEST_F(BatteryMonitorTest, UnknownChargeKeepsTheLastTrustedValues)
{
    monitor.setLowAlert(true, 10);
    read("B50");
    // If the unknown reading replaced the 50, the next known charge would have nothing to be
    // compared with.
    read("?");
    EXPECT_EQ(monitor.lastPercent(), 50);
    EXPECT_EQ(monitor.batteryPercent(), 50);
}

} // namespace
